// The reader's built-in terminal descriptions against the terminfo database they were copied
// from, and which of the two the reader takes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "hosts/terminal/builtin_terminfo.h"
#include "console/virtual_pc.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

// The system's database, as the generator read it: no personal or test database of the user.
void UseSystemDatabase() {
    // ncurses looks in TERMINFO, in .terminfo under HOME and in TERMINFO_DIRS before its
    // compiled-in places, so all three variables go. The change holds for the rest of the process.
    unsetenv("TERMINFO");
    unsetenv("TERMINFO_DIRS");
    unsetenv("HOME");
}

// One line for each binding, in the order of the list, so comparing two listings checks the order
// of the keys as well as their bytes and codes, and a failure prints them readably.
std::string Listing(const std::vector<KeyBinding>& keys) {
    std::string s;
    for (const KeyBinding& k : keys) s += Visible(k.bytes) + " -> " + Show({k.pc_key}) + "\n";
    return s;
}

TEST(BuiltinTerminfo, EachGivesTheCapabilitiesAndKeysOfTheDatabaseEntry) {
    UseSystemDatabase();
    for (const char* term :
         {"xterm-256color", "xterm", "screen", "tmux-256color", "linux", "vt100"}) {
        // A type that is not built in gives null, and the pointer is dereferenced below, hence the
        // assertion that stops the test here.
        const BuiltinTerminal* builtin = FindBuiltinTerminal(term);
        ASSERT_NE(builtin, nullptr) << term << " is not built in";
        std::string error;
        ASSERT_TRUE(LoadTerminfo(term, -1, error)) << error;
        // Takes no type: it reads the entry that LoadTerminfo has just made current, so the load
        // has to come first.
        const TerminalDescription database = DescriptionFromTerminfo();
        const TerminalDescription copy = DescriptionFromBuiltin(*builtin);
        // Two empty descriptions would compare equal, so the copy must hold at least cursor
        // addressing before the comparison means anything.
        ASSERT_FALSE(copy.caps.cup.empty()) << term << ": the built-in description is empty";
        EXPECT_TRUE(copy.caps == database.caps)
            << term << ": the capabilities differ from the database's";
        EXPECT_EQ(Listing(copy.keys), Listing(database.keys)) << term;
        EXPECT_TRUE(copy.built_in);
        EXPECT_FALSE(database.built_in);
    }
}

// Runs `source` through tic into a database folder of the test's own.
bool Compile(const std::string& folder, const std::string& source) {
    const std::string file = folder + "/entries.src";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before tic reads it.
    std::ofstream(file) << source;
    // -x keeps capabilities tic does not know by name, and -o sets the output folder. The paths
    // stand in single quotes: blanks in them are fine, a single quote is not.
    const std::string command = "tic -x -o '" + folder + "' '" + file + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// A database of the test's own (TERMINFO) comes first, and the system's is searched after it.
TEST(BuiltinTerminfo, TypesOfAKnownFamilyRunOnTheirNearestBuiltInType) {
    UseSystemDatabase();
    // An empty stand_in means that no family matches. The family name must end at a separator:
    // "xterm-no-such-variant" belongs to xterm, "xtermish" does not.
    const struct {
        const char* term;
        const char* stand_in;
    } kCases[] = {
        {"xterm-kitty", "xterm-256color"},
        {"xterm-ghostty", "xterm-256color"},
        {"alacritty", "xterm-256color"},
        {"foot", "xterm-256color"},
        {"wezterm", "xterm-256color"},
        {"xterm-no-such-variant", "xterm-256color"},
        {"screen.no-such-variant", "screen"},
        {"tmux-no-such-variant", "screen"},
        {"no-such-terminal", ""},
        {"xtermish", ""},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(StandInTerminal(c.term), c.stand_in) << c.term;
        // Whatever this machine's database has, a type it lacks runs on the stand-in.
        std::string error;
        if (*c.stand_in == '\0' || LoadTerminfo(c.term, -1, error)) continue;
        const std::optional<TerminalDescription> d = LoadTerminalDescription(c.term, -1, error);
        ASSERT_TRUE(d) << c.term << ": " << error;
        EXPECT_TRUE(d->built_in) << c.term;
        EXPECT_EQ(d->stand_in, c.stand_in) << c.term;
    }
}

TEST(BuiltinTerminfo, TheDatabaseWinsWheneverItKnowsTheType) {
    UseSystemDatabase();
    const TempFolder temp("selfdoc-terminfo-");  // removed even when the test stops early
    const char* folder = temp.Path().c_str();
    ASSERT_NE(temp.Path(), "");
    // The first entry gives no colours and an F1 sequence of its own, so that it can be told from
    // the built-in type of the same name. The second is a hardcopy terminal (hc) that overstrikes
    // (os).
    ASSERT_TRUE(Compile(folder,
                        "xterm-256color|an entry of the test's own,\n"
                        "\tam, cols#80, lines#24,\n"
                        "\tclear=\\E[H\\E[J, cup=\\E[%i%p1%d;%p2%dH, el=\\E[K, kf1=\\E[own1~,\n"
                        "vt100|a printing terminal of the test's own,\n"
                        "\thc, os, cols#80,\n"))
        << "tic failed";
    setenv("TERMINFO", folder, 1);

    std::string error;
    const std::optional<TerminalDescription> own =
        LoadTerminalDescription("xterm-256color", -1, error);
    ASSERT_TRUE(own) << error;
    EXPECT_FALSE(own->built_in);
    EXPECT_EQ(own->caps.colors, 0)
        << "the built-in xterm-256color has colours, the database's entry none";
    EXPECT_EQ(own->caps.el, "\x1b[K");
    const auto f1 = std::find_if(own->keys.begin(), own->keys.end(),
                                 [](const KeyBinding& k) { return k.bytes == "\x1b[own1~"; });
    ASSERT_NE(f1, own->keys.end()) << Listing(own->keys);
    // The bytes of kf1 must arrive as the PC's extended code for F1, 59.
    EXPECT_EQ(f1->pc_key, ExtendedKeyCode(59));

    // The test's own folder has no entry for screen, so this one comes from the system's database,
    // not from the built-in copy.
    const std::optional<TerminalDescription> system = LoadTerminalDescription("screen", -1, error);
    ASSERT_TRUE(system) << error;
    EXPECT_FALSE(system->built_in);

    // vt100 is built in as well, yet it is refused: an entry found in the database decides even
    // when it cannot be used, with no fall back to the copy.
    const struct {
        const char* term;
        const char* error;
    } kRefused[] = {
        // clang-format off
        {"vt100", "terminal type 'vt100' is a printing terminal"},
        {"no-such-terminal", "unknown terminal type 'no-such-terminal': set TERM to the type of this terminal " "(TERM=xterm-256color suits most emulators)"},
        // clang-format on
    };
    for (const auto& c : kRefused) {
        // Emptied so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(LoadTerminalDescription(c.term, -1, error)) << c.term;
        EXPECT_EQ(error, c.error);
    }
    // The folder goes away with `temp`, so the variable must not go on naming it.
    unsetenv("TERMINFO");
}

// The lookup takes the whole name, letter case and trailing blank included. A longer name such as
// screen-256color does not find screen.
TEST(BuiltinTerminfo, OnlyTheNamedTypesAreBuiltIn) {
    for (const char* term :
         {"", "xterm-256", "xterm-256color ", "XTERM", "screen-256color", "vt220"})
        EXPECT_EQ(FindBuiltinTerminal(term), nullptr) << "'" << term << "'";
}

}  // namespace

}  // namespace selfdoc
