#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminfo_keys.h"
#include "hosts/terminal/terminal_description.h"
#include "console/virtual_pc.h"
#include "tests/unit/hosts/terminal/recorded_key_tables.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

std::vector<KeyBinding> TableFor(const char* term) {
    std::string error;
    EXPECT_TRUE(LoadTerminfo(term, -1, error)) << error;
    return KeyTableFromDescription(TerminfoString);
}

// What each terminal type sends for a key (from its description, or what tmux sends whatever
// the description says), and the PC key that must come of it.
TEST(TerminfoKeys, EachTerminalTypesKeysBecomePcKeys) {
    const struct {
        const char* term;
        const char* bytes;
        int pc_key;
    } kCases[] = {
        {"xterm-256color", "\x1bOP", ExtendedKeyCode(59)},       // F1
        {"xterm-256color", "\x1b[21~", ExtendedKeyCode(68)},     // F10
        {"xterm-256color", "\x1b[23~", ExtendedKeyCode(133)},    // F11
        {"xterm-256color", "\x1b[1;2P", ExtendedKeyCode(84)},    // Shift-F1
        {"xterm-256color", "\x1b[21;2~", ExtendedKeyCode(93)},   // Shift-F10
        {"xterm-256color", "\x1b[1;5P", ExtendedKeyCode(94)},    // Ctrl-F1
        {"xterm-256color", "\x1b[21;5~", ExtendedKeyCode(103)},  // Ctrl-F10
        {"xterm-256color", "\x1b[1;3P", ExtendedKeyCode(104)},   // Alt-F1
        {"xterm-256color", "\x1b[21;3~", ExtendedKeyCode(113)},  // Alt-F10
        {"xterm-256color", "\x1b[1;6P", ExtendedKeyCode(94)},    // Ctrl-Shift-F1: Ctrl wins
        {"xterm-256color", "\x1bOH", ExtendedKeyCode(71)},       // Home
        {"xterm-256color", "\x1bOF", ExtendedKeyCode(79)},       // End
        {"xterm-256color", "\x1b[5~", ExtendedKeyCode(73)},      // PgUp
        {"xterm-256color", "\x1b[6~", ExtendedKeyCode(81)},      // PgDn
        {"xterm-256color", "\x1b[2~", ExtendedKeyCode(82)},      // Ins
        {"xterm-256color", "\x1b[3~", ExtendedKeyCode(83)},      // Del
        {"xterm-256color", "\x1bOA", ExtendedKeyCode(72)},       // Up
        {"xterm-256color", "\x1bOB", ExtendedKeyCode(80)},       // Down
        {"xterm-256color", "\x1bOD", ExtendedKeyCode(75)},       // Left
        {"xterm-256color", "\x1bOC", ExtendedKeyCode(77)},       // Right
        {"xterm-256color", "\x1b[5;5~", ExtendedKeyCode(132)},   // Ctrl-PgUp
        {"xterm-256color", "\x1b[6;5~", ExtendedKeyCode(118)},   // Ctrl-PgDn
        {"xterm-256color", "\x1b[1;5H", ExtendedKeyCode(119)},   // Ctrl-Home
        {"xterm-256color", "\x1b[1;5F", ExtendedKeyCode(117)},   // Ctrl-End
        {"xterm-256color", "\x1b[1;2A", ExtendedKeyCode(72)},    // Shift-Up is Up
        {"xterm-256color", "\x1b[1;5A", ExtendedKeyCode(141)},   // Ctrl-Up
        {"xterm-256color", "\x1b[1;3B", ExtendedKeyCode(160)},   // Alt-Down
        {"xterm-256color", "\x1b[Z", ExtendedKeyCode(15)},       // Shift-Tab
        {"xterm-256color", "\x1bOM", 13},                        // keypad Enter
        {"xterm-256color", "\x1b[1~", ExtendedKeyCode(71)},      // Home as tmux sends it
        {"xterm-256color", "\x1b[4~", ExtendedKeyCode(79)},      // End as tmux sends it
        {"xterm-256color", "\x1b[A", ExtendedKeyCode(72)},       // Up in normal cursor mode
        {"linux", "\x1b[[A", ExtendedKeyCode(59)},               // F1
        {"linux", "\x1b[[E", ExtendedKeyCode(63)},               // F5
        {"linux", "\x1b[17~", ExtendedKeyCode(64)},              // F6
        {"linux", "\x1b[23~", ExtendedKeyCode(84)},              // Shift-F1 (sent as F11)
        {"linux", "\x1b[25~", ExtendedKeyCode(86)},              // Shift-F3 (sent as F13)
        {"linux", "\x1b[34~", ExtendedKeyCode(93)},              // Shift-F10 (sent as F20)
        {"linux", "\x1b[1~", ExtendedKeyCode(71)},               // Home
        {"linux", "\x1b[4~", ExtendedKeyCode(79)},               // End
        {"linux", "\x1b[G", ExtendedKeyCode(76)},                // keypad 5
        {"linux", "\x1b[5;5~", ExtendedKeyCode(132)},            // Ctrl-PgUp through tmux
        {"screen", "\x1bOP", ExtendedKeyCode(59)},               // F1
        {"screen", "\x1b[23~", ExtendedKeyCode(133)},            // F11: screen is not the console
        {"screen", "\x1b[1~", ExtendedKeyCode(71)},              // Home
        {"screen", "\x1b[4~", ExtendedKeyCode(79)},              // End
        {"screen", "\x1bOH", ExtendedKeyCode(71)},               // Home, xterm style
        {"screen", "\x1b[1;2P", ExtendedKeyCode(84)},            // Shift-F1 through tmux
        {"screen", "\x1b[1;3P", ExtendedKeyCode(104)},           // Alt-F1 through tmux
        {"screen", "\x1b[21;2~", ExtendedKeyCode(93)},           // Shift-F10 through tmux
        {"screen", "\x1b[6;5~", ExtendedKeyCode(118)},           // Ctrl-PgDn through tmux
        {"tmux-256color", "\x1b[1~", ExtendedKeyCode(71)},       // Home
        {"tmux-256color", "\x1bOH", ExtendedKeyCode(71)},        // Home, xterm style
        {"tmux-256color", "\x1b[1;5P", ExtendedKeyCode(94)},     // Ctrl-F1
        {"tmux-256color", "\x1b[5;5~", ExtendedKeyCode(132)},    // Ctrl-PgUp
        {"vt100", "\x1bOP", ExtendedKeyCode(59)},                // PF1 as F1
        {"vt100", "\x1bOA", ExtendedKeyCode(72)},                // Up
        {"vt100", "\x1b[B", ExtendedKeyCode(80)},                // Down in normal cursor mode
    };
    const char* loaded = "";
    std::vector<KeyBinding> table;
    for (const auto& c : kCases) {
        if (std::string(loaded) != c.term) {
            table = TableFor(c.term);
            loaded = c.term;
        }
        KeyDecoder decoder(table, 0x7F, 25);
        decoder.Feed(c.bytes, 0);
        EXPECT_EQ(Show(decoder.Take(0)), Show({c.pc_key})) << c.term << " " << (c.bytes + 1);
    }
}

TEST(TerminfoKeys, NoTwoEntriesShareBytesAndNoFallbackHidesAKey) {
    for (const char* term :
         {"xterm-256color", "linux", "screen", "tmux-256color", "vt100", "xterm-mono"}) {
        const std::vector<KeyBinding> table = TableFor(term);
        EXPECT_GT(table.size(), 10u) << term;
        for (size_t i = 0; i < table.size(); ++i) {
            EXPECT_EQ(table[i].bytes[0], '\x1b') << term << ": every key starts with Esc";
            for (size_t j = i + 1; j < table.size(); ++j)
                EXPECT_NE(table[i].bytes, table[j].bytes)
                    << term << " " << table[i].bytes.substr(1);
            // In the order of the bytes, as the decoder searches them.
            if (i > 0) {
                EXPECT_LT(table[i - 1].bytes, table[i].bytes)
                    << term << " " << table[i].bytes.substr(1);
            }
        }
    }
}

TEST(TerminfoKeys, DescriptionKeysWinOverFallbacks) {
    // A description that sends \E[H for F1 keeps it: the Home fallback \E[H must not take it.
    const CapabilityString lookup = [](const char* name) -> std::string {
        if (std::string(name) == "kf1") return "\x1b[H";
        return "";
    };
    KeyDecoder decoder(KeyTableFromDescription(lookup), 0x7F, 25);
    decoder.Feed("\x1b[H\x1b[F", 0);
    EXPECT_EQ(Show(decoder.Take(0)), Show({ExtendedKeyCode(59), ExtendedKeyCode(79)}));
}

std::string Listing(const std::vector<KeyBinding>& keys) {
    std::string s;
    for (const KeyBinding& k : keys) s += Visible(k.bytes) + " -> " + Show({k.pc_key}) + "\n";
    return s;
}

// The same capabilities give the same table, entry for entry and in the same order, as the
// recorded ones.
TEST(TerminfoKeys, RecordedDescriptionsGiveTheirRecordedTables) {
    for (const RecordedKeyTable& recorded : kRecordedKeyTables) {
        std::map<std::string, std::string> caps;
        for (const auto& [name, value] : recorded.caps) caps[name] = std::string(value);
        const CapabilityString lookup = [&](const char* name) -> std::string {
            const auto it = caps.find(name);
            return it == caps.end() ? "" : it->second;
        };
        std::vector<KeyBinding> expected;
        for (const auto& [bytes, pc_key] : recorded.keys)
            expected.push_back({std::string(bytes), pc_key});
        EXPECT_EQ(Listing(KeyTableFromDescription(lookup)), Listing(expected)) << recorded.term;
    }
}

// The loaded description answers every lookup as the library's own lookups do (xterm-direct:
// a number larger than a short).
TEST(TerminfoKeys, LoadedDescriptionReadsAsTheLibrarysLookups) {
    for (const char* term : {"xterm-256color", "screen", "linux", "rxvt-unicode", "tmux-256color",
                             "vt100", "xterm-mono", "xterm-direct"}) {
        std::string error;
        if (!LoadTerminfo(term, -1, error)) continue;  // not every machine has every type
        const TerminalDescription loaded = DescriptionFromTerminfo();
        const TerminalDescription library =
            ReadDescription(TerminfoString, TerminfoNumber, TerminfoFlag);
        EXPECT_TRUE(loaded.caps == library.caps) << term;
        EXPECT_EQ(Listing(loaded.keys), Listing(library.keys)) << term;
    }
}

}  // namespace

}  // namespace selfdoc
