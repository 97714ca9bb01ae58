// The reader on a system without a terminfo database: in a root folder of its own that holds
// only the reader (and, for the normal reader, the libraries it loads) it shows its pages and
// takes keys on the terminal types it carries descriptions of, and still names any other type
// as unknown. The static reader is one file: selfdoc-bind accepts it, and the copy runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/e2e/bare_root.h"
#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

const std::string kStaticReader = SELFDOC_STATIC_PATH;

TEST(BuiltinTerminfo, WithoutADatabaseEachBuiltInTypeShowsPagesAndTakesKeys) {
    if (const std::string why = RootDirectoryUnavailable(); !why.empty()) GTEST_SKIP() << why;
    const struct {
        const char* term;
        const char* key;  // the description's name of a key the type has
        int top_line;     // the page it leads to
    } kCases[] = {
        {"xterm-256color", "knp", 23}, {"xterm", "knp", 23}, {"screen", "knp", 23},
        {"tmux-256color", "knp", 23},  {"linux", "knp", 23}, {"vt100", "kcud1", 2},
    };
    const NumberedDocument document;
    for (const std::string& reader_path : {kStaticReader, kShippedReader}) {
        BoundReader reader(reader_path, BlockDocument{document.Text()});
        ASSERT_TRUE(reader.Ok()) << reader_path << ": " << reader.Error();
        BareRoot root(reader.Path());
        ASSERT_TRUE(root.Ok()) << reader_path << ": " << root.Error();
        for (const auto& c : kCases) {
            const std::string name = reader_path + " on " + c.term;
            TerminalOptions options = ReaderOn(BareRoot::kProgram, c.term);
            options.root_directory = root.Folder();
            PtyTerminal terminal(options);
            ASSERT_TRUE(terminal.Started()) << name << ": " << terminal.Error();
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "") << name;
            ASSERT_TRUE(terminal.SendKey(c.key)) << name;
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, c.top_line)), "")
                << name << " after " << c.key;
            ASSERT_TRUE(terminal.Send("\x1b"));
            EXPECT_EQ(terminal.WaitExit(), 0) << name;
        }
    }
}

TEST(BuiltinTerminfo, WithoutADatabaseTypesOfAKnownFamilyRunOnTheNearestBuiltInType) {
    if (const std::string why = RootDirectoryUnavailable(); !why.empty()) GTEST_SKIP() << why;
    BareRoot root(kStaticReader);
    ASSERT_TRUE(root.Ok()) << root.Error();
    const struct {
        const char* term;
        const char* stand_in;  // empty: refused
    } kCases[] = {
        {"vt220", ""},
        {"xterm-kitty", "xterm-256color"},
        {"xterm-ghostty", "xterm-256color"},
        {"alacritty", "xterm-256color"},
        {"foot", "xterm-256color"},
        {"wezterm", "xterm-256color"},
        {"screen-256color", "screen"},
        {"tmux-direct", "screen"},
    };
    for (const auto& c : kCases) {
        TerminalOptions options = ReaderOn(BareRoot::kProgram, c.term);
        options.root_directory = root.Folder();
        PtyTerminal terminal(options);
        ASSERT_TRUE(terminal.Started()) << c.term << ": " << terminal.Error();
        if (*c.stand_in == '\0') {
            EXPECT_EQ(terminal.WaitExit(), 1) << c.term;
            const std::string expected =
                std::string("program: unknown terminal type '") + c.term + "': set TERM to";
            EXPECT_EQ(terminal.RowText(0).substr(0, expected.size()), expected) << terminal.Dump();
            continue;
        }
        ASSERT_TRUE(terminal.WaitFor([&] {
            return terminal.RowText(24).find_first_not_of(' ') != std::string::npos;
        })) << c.term
            << "\n"
            << terminal.Dump();
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << c.term;
        // Said once the reader has given the screen back.
        const std::string notice = std::string("program: this system has no description of ") +
                                   "terminal type '" + c.term + "'; the reader used its own '" +
                                   c.stand_in + "' description";
        std::string shown;  // the message as it wraps at the right edge
        for (int row = 0; row < 25; ++row) shown += terminal.RowText(row);
        EXPECT_NE(shown.find(notice), std::string::npos) << c.term << "\n" << terminal.Dump();
    }
}

TEST(BuiltinTerminfo, StaticReaderBoundBySelfdocBindShowsItsDocument) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("selfdoc-static-bound-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string document = (folder / "doc.txt").string();
    const std::string copy = (folder / "doc").string();
    std::ofstream(document) << "#Static copy\nfirst line of the static copy\nsecond line\n";
    const std::string bind =
        std::string(SELFDOC_BIND_PATH) + " --viewer " + kStaticReader + " " + document + " " + copy;
    ASSERT_EQ(std::system(bind.c_str()), 0) << bind;

    NumberedDocument expected;
    expected.title = "Static copy";
    expected.line_count = 2;
    expected.special = {{1, {"first line of the static copy", "first line of the static copy"}},
                        {2, {"second line", "second line"}}};
    PtyTerminal terminal(ReaderOn(copy, "xterm-256color"));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    EXPECT_EQ(WaitForFrame(terminal, Frame(expected, 25, 1)), "");
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace selfdoc
