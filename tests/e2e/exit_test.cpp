// How the reader ends and what it leaves behind: Esc clears the screen and gives the cursor back;
// a bad colour argument prints the valid range; with standard output not a terminal the body
// text goes there as plain UTF-8.
#include <gtest/gtest.h>

#include <signal.h>
#include <termios.h>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

TEST(Exit, EscClearsTheScreenAndShowsTheCursorAtTheTopLeft) {
    const struct {
        const char* name;
        const char* term;
        int rows;
        bool page_down_first;
    } kCases[] = {
        {"xterm-256color 25 rows", "xterm-256color", 25, false},
        {"xterm-256color 50 rows, after a page down", "xterm-256color", 50, true},
        {"screen", "screen", 25, false},
        {"linux", "linux", 25, false},
        {"xterm-mono", "xterm-mono", 25, false},
    };
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(reader.Path(), c.term, c.rows));
        ASSERT_EQ(FirstPageShown(terminal, document), "") << c.name;
        if (c.page_down_first) {
            ASSERT_TRUE(terminal.SendKey("knp"));
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, c.rows, c.rows - 2)), "") << c.name;
        }
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
        std::string not_blank;
        for (int row = 0; row < c.rows; ++row) {
            for (int column = 0; column < 80; ++column) {
                // Blank, and in the terminal's own colours, not in a colour the reader left.
                const ScreenCell cell = terminal.Cell(row, column);
                if (cell.Blank() && cell.bg == -1 && !cell.reverse) continue;
                not_blank += ' ';
                not_blank += std::to_string(row);
                not_blank += ',';
                not_blank += std::to_string(column);
            }
        }
        EXPECT_EQ(not_blank, "") << c.name << ": cells left after the exit\n" << terminal.Dump();
        const CursorState cursor = terminal.Cursor();
        EXPECT_EQ(cursor.row, 0) << c.name;
        EXPECT_EQ(cursor.column, 0) << c.name;
        EXPECT_TRUE(cursor.visible) << c.name;
    }
}

TEST(Exit, BadColourArgumentPrintsTheValidRange) {
    const struct {
        const char* name;
        std::string argument;
    } kCases[] = {
        {"one past the last scheme", "19"},
        {"negative", "-1"},
        {"not a number", "abc"},
        {"trailing junk", "1x"},
        {"hexadecimal 19", "$13"},
    };
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(kShippedReader, "xterm-256color", 25, {c.argument}));
        ASSERT_TRUE(terminal.Started()) << c.name << ": " << terminal.Error();
        EXPECT_EQ(terminal.WaitExit(), 0) << c.name;
        // The message stays readable on the terminal after the program has ended.
        bool shown = false;
        for (int row = 0; row < 25; ++row) {
            const std::string text = terminal.RowText(row);
            if (text.rfind("Valid colours 0..18", 0) == 0 &&
                text.find_first_not_of(' ', 19) == std::string::npos)
                shown = true;
        }
        EXPECT_TRUE(shown) << c.name << "\n" << terminal.Dump();
    }
}

TEST(Exit, OutputToAPipeIsThePlainBodyText) {
    NumberedDocument bound;
    bound.title = "Plain title";
    bound.line_count = 5;
    bound.special = {
        {1,
         {"Box \xC4\xC4 and \x81"
          "ber",
          ""}},
        {2, {"\ttabbed", ""}},
        {3, {"see \x10" + Link("bold\x11 link 2", 15) + " end", ""}},
        {4, {"", ""}},
    };
    const std::string expected_bound =
        "Box ── and über\n        tabbed\nsee bold link 2 end\n\nLine 005\n";

    // The shipped document has no style codes or links: its body is its lines' glyphs.
    std::string error;
    const std::optional<std::string> shipped = ReadDocumentText(kShippedReader, error);
    ASSERT_TRUE(shipped) << error;
    std::string expected_shipped;
    const char mark = shipped->empty() ? ' ' : (*shipped)[0];
    size_t body = (mark == '#' || mark == 'f' || mark == 'p') ? shipped->find('\r') + 1 : 0;
    for (size_t p = body; p < shipped->size(); ++p) {
        const char c = (*shipped)[p];
        expected_shipped += c == '\r'   ? "\n"
                            : c == '\t' ? "        "
                                        : Cp437ToUtf8(std::string(1, c));
    }
    if (!expected_shipped.empty() && expected_shipped.back() != '\n') expected_shipped += '\n';

    BoundReader reader(kShippedReader, BlockDocument{bound.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    const struct {
        const char* name;
        std::string program;
        std::vector<std::string> arguments;
        std::string expected;
    } kCases[] = {
        {"a bound document", reader.Path(), {}, expected_bound},
        {"the shipped document", kShippedReader, {}, expected_shipped},
    };
    for (const auto& c : kCases) {
        const PipeResult result = RunWithOutputToPipe(c.program, c.arguments);
        EXPECT_EQ(result.exit_code, 0) << c.name;
        EXPECT_EQ(result.output, c.expected) << c.name;
    }
}

}  // namespace

namespace {

// A reader ended by a signal from outside, or by a crash signal, gives the terminal back in its
// normal modes: echo, line editing and the cursor shown, the scroll region reset, the user's
// screen back from under the alternate one.
TEST(Exit, EveryEndingSignalRestoresTheTerminal) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        const NumberedDocument document;
        BoundReader reader(kShippedReader, BlockDocument{document.Text()});
        ASSERT_TRUE(reader.Ok()) << reader.Error();
        PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        const std::optional<termios> before = terminal.Modes();
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 1)), "");
        ASSERT_TRUE(before.has_value());
        const std::optional<termios> raw = terminal.Modes();
        ASSERT_TRUE(raw.has_value());
        EXPECT_FALSE(raw->c_lflag & ECHO) << "raw while reading";
        ASSERT_EQ(kill(terminal.Pid(), sig), 0);
        EXPECT_EQ(terminal.WaitExit(), 128 + sig) << sig;
        const std::optional<termios> after = terminal.Modes();
        ASSERT_TRUE(after.has_value());
        EXPECT_TRUE(after->c_lflag & ECHO) << sig;
        EXPECT_TRUE(after->c_lflag & ICANON) << sig;
        EXPECT_TRUE(terminal.Cursor().visible) << sig;
        EXPECT_NE(terminal.Received().find("\x1b[?1049l"), std::string::npos)
            << sig << ": the alternate screen left";
    }
}

}  // namespace

}  // namespace selfdoc
