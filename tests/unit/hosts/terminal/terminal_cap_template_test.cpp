// Terminal strings made ready once must expand exactly as the terminfo library expands them,
// whichever form they have.
#include <gtest/gtest.h>

#include <string>

#include "hosts/terminal/cap_template.h"
#include "hosts/terminal/terminal_caps.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

constexpr int kValues[] = {0, 1, 2, 9, 10, 11, 79, 99, 100, 254, 999};

TEST(CapTemplate, ExpandsEveryParameterisedStringOfTheCommonTerminalsAsTheLibraryDoes) {
    for (const char* term : {"xterm-256color", "xterm", "screen", "tmux-256color", "linux", "vt100",
                             "xterm-mono", "pcansi", "ansi", "rxvt", "putty", "vt52", "adm3a"}) {
        std::string error;
        if (!LoadTerminfo(term, -1, error)) continue;  // not every type is installed everywhere
        const TerminalCaps caps = CapsFromTerminfo();
        for (const std::string* cap : {&caps.cup, &caps.hpa, &caps.vpa, &caps.cuf, &caps.cub,
                                       &caps.cuu, &caps.cud, &caps.csr, &caps.indn, &caps.rin,
                                       &caps.dl, &caps.il, &caps.ich, &caps.setaf, &caps.setab}) {
            const CapTemplate t(*cap);
            for (int p1 : kValues) {
                for (int p2 : kValues) {
                    ASSERT_EQ(Visible(t(p1, p2)), Visible(ExpandCap(*cap, p1, p2)))
                        << term << " " << Visible(*cap) << " with " << p1 << ", " << p2;
                    ASSERT_EQ(t.Length(p1, p2), ExpandCap(*cap, p1, p2).size())
                        << term << " " << Visible(*cap);
                }
            }
        }
    }
}

TEST(CapTemplate, TakesTheCommonFormsApartAndLeavesTheOthersToTheLibrary) {
    const struct {
        const char* cap;
        bool compiled;
    } kCases[] = {
        {"\x1b[%i%p1%d;%p2%dH", true},           // xterm's cursor addressing
        {"\x1b[%p2%d;%p1%dr", true},             // parameters in either order
        {"\x1b[%p1%{1}%+%dX", true},             // a constant added
        {"%p1%i%d:%p2%d", true},                 // %i after a push counts only later pushes
        {"\x1b=%p1%' '%+%c%p2%' '%+%c", false},  // characters, not digits
        {"\x1b[%p1%02dG", false},                // a width
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e9%p1%{8}%-%d%;m", false},  // a condition
        {"100%%", true},
    };
    for (const auto& c : kCases) {
        const CapTemplate t(c.cap);
        EXPECT_EQ(t.Compiled(), c.compiled) << Visible(c.cap);
        for (int p1 : kValues) {
            for (int p2 : kValues)
                EXPECT_EQ(t(p1, p2), ExpandCap(c.cap, p1, p2))
                    << Visible(c.cap) << " " << p1 << " " << p2;
        }
    }
    EXPECT_TRUE(CapTemplate("").empty());
    EXPECT_EQ(CapTemplate("")(1, 2), "");
}

}  // namespace

}  // namespace selfdoc
