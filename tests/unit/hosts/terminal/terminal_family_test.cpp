// The modes no description names (and mouse reports, which the reader asks for only in a narrow
// window) go only to the terminals known to take them; bracketed paste goes where the
// description has it, else where the terminal's family is known to take it.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminal_family.h"

namespace selfdoc {

namespace {

TEST(TerminalFamily, EachModeOnlyWhereTheTerminalTakesIt) {
    const struct {
        const char* term;
        bool has_paste_strings;  // the description has BE and BD
        bool alternate_scroll, escape_meta, paste, sgr_mouse;
    } kCases[] = {
        {"xterm", true, true, true, true, true},
        {"xterm-256color", true, true, true, true, true},
        {"xterm-direct", true, true, true, true, true},
        {"xterm-kitty", false, true, false, true, true},
        {"xterm-ghostty", true, true, false, true, true},
        {"alacritty", true, true, false, true, true},
        {"foot", false, true, false, true, true},
        {"foot-direct", false, true, false, true, true},
        {"wezterm", false, true, false, true, true},
        {"rxvt-unicode-256color", false, false, false, true, false},
        {"st-256color", true, false, false, true, false},
        {"stterm-256color", true, false, false, true, false},
        {"tmux-256color", true, false, false, true, false},
        {"screen", false, false, false, true, false},
        {"screen.xterm-256color", false, false, false, true, false},
        {"linux", false, false, false, false, false},
        {"rxvt", false, false, false, false, false},
        {"vt100", false, false, false, false, false},
        {"a-terminal-with-BE", true, false, false, true, false},
        {"xtermish", false, false, false, false, false},
        {"stx", false, false, false, false, false},
    };
    for (const auto& c : kCases) {
        TerminalCaps caps;
        if (c.has_paste_strings) {
            caps.paste_on = "\x1b[?2004h";
            caps.paste_off = "\x1b[?2004l";
        }
        AddFamilyModes(c.term, caps);
        EXPECT_EQ(caps.alternate_scroll, c.alternate_scroll) << c.term;
        EXPECT_EQ(caps.escape_meta, c.escape_meta) << c.term;
        EXPECT_EQ(caps.sgr_mouse, c.sgr_mouse) << c.term;
        EXPECT_EQ(!caps.paste_on.empty(), c.paste) << c.term;
        EXPECT_EQ(!caps.paste_off.empty(), c.paste) << c.term;
    }
}

// A description's own strings for bracketed paste are the ones used; half of a pair is none.
TEST(TerminalFamily, BracketedPasteComesFromTheDescriptionWhereItHasBothStrings) {
    const auto lookup = [](const char* on, const char* off) {
        return CapsFromDescription(
            [=](const char* name) -> std::string {
                if (std::string(name) == "BE") return on;
                if (std::string(name) == "BD") return off;
                return "";
            },
            [](const char*) { return -1; }, [](const char*) { return false; });
    };
    const TerminalCaps both = lookup("<on>", "<off>");
    EXPECT_EQ(both.paste_on, "<on>");
    EXPECT_EQ(both.paste_off, "<off>");
    const TerminalCaps half = lookup("<on>", "");
    EXPECT_EQ(half.paste_on, "");
    EXPECT_EQ(half.paste_off, "");
}

}  // namespace

}  // namespace selfdoc
