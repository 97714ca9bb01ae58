// A window narrower than the 80 columns shows a part of each row, which Shift-Left, Shift-Right
// and the horizontal wheel move sideways until every column has been in view; the reader's
// commands never see those keys, and a window made wide again shows the rows from their start.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

constexpr int kColumns = 71;  // kitty's first window on a small screen

// The frame as a window whose first column shows column `pan` of the screen sees it.
std::vector<std::u32string> Panned(std::vector<std::u32string> rows, int pan) {
    for (std::u32string& row : rows) row.erase(0, size_t(pan));
    return rows;
}

constexpr char kMouseReportsOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseReportsOff[] = "\x1b[?1006l\x1b[?1000l";

TEST(NarrowWindow, PansToEveryColumnAndTheCommandsNeverSeeIt) {
    const struct {
        const char* term;
        const char* shift_left;
        const char* shift_right;
        bool wheel_reports;  // the wheel, sideways too, comes as mouse reports
    } kCases[] = {
        {"xterm-256color", "\x1b[1;2D", "\x1b[1;2C", true},
        {"rxvt-unicode-256color", "\x1b[d", "\x1b[c", false},
        {"tmux-256color", "\x1b[1;2D", "\x1b[1;2C", false},
        // GNU screen's description names no Shift-arrows; xterm's pass through it.
        {"screen", "\x1b[1;2D", "\x1b[1;2C", false},
    };
    const NumberedDocument document;
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    const int limit = 80 - kColumns;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.term);
        PtyTerminal terminal(ReaderOn(reader.Path(), c.term, 25, {}, kColumns));
        ASSERT_TRUE(terminal.Started()) << terminal.Error();
        ASSERT_EQ(WaitForFrame(terminal, Panned(Frame(document, 25, 1), 0)), "");
        const struct {
            const char* what;
            std::string bytes;
            int top_line, pan;
        } kSteps[] = {
            {"Shift-Right", c.shift_right, 1, 8},
            {"Shift-Right to the last column", c.shift_right, 1, limit},
            {"Shift-Right at the end", c.shift_right, 1, limit},
            {"a line down keeps the view", "\x1b[B", 2, limit},
            {"Shift-Left", c.shift_left, 2, limit - 8},
            {"Shift-Left to the first column", c.shift_left, 2, 0},
            {"Shift-Left at the start", c.shift_left, 2, 0},
        };
        for (const auto& step : kSteps) {
            ASSERT_TRUE(terminal.Send(step.bytes)) << step.what;
            ASSERT_EQ(WaitForFrame(terminal, Panned(Frame(document, 25, step.top_line), step.pan)),
                      "")
                << step.what;
        }
        EXPECT_EQ(terminal.Received().find(kMouseReportsOn) != std::string::npos, c.wheel_reports);
        int top = 2;
        if (c.wheel_reports) {
            const struct {
                const char* what;
                const char* bytes;
                int top_line, pan;
            } kWheel[] = {
                {"a notch right", "\x1b[<67;30;10M", 2, 4},
                {"a notch right with Shift held", "\x1b[<71;30;10M", 2, 8},
                {"a notch down", "\x1b[<65;30;10M", 5, 8},
                {"a click does nothing", "\x1b[<0;30;10M\x1b[<0;30;10m", 5, 8},
                {"a notch up", "\x1b[<64;30;10M", 2, 8},
                {"two notches left", "\x1b[<66;30;10M\x1b[<66;30;10M", 2, 0},
            };
            for (const auto& step : kWheel) {
                ASSERT_TRUE(terminal.Send(step.bytes)) << step.what;
                ASSERT_EQ(
                    WaitForFrame(terminal, Panned(Frame(document, 25, step.top_line), step.pan)),
                    "")
                    << step.what;
            }
        }
        // A window wide enough again shows the rows from their start, and the wheel goes back to
        // what the terminal does with it.
        ASSERT_TRUE(terminal.Send(c.shift_right));
        ASSERT_EQ(WaitForFrame(terminal, Panned(Frame(document, 25, top), 8)), "");
        ASSERT_TRUE(terminal.Resize(25, 80));
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, top)), "");
        const size_t on = terminal.Received().rfind(kMouseReportsOn);
        const size_t off = terminal.Received().rfind(kMouseReportsOff);
        if (c.wheel_reports) {
            EXPECT_NE(off, std::string::npos);
            EXPECT_GT(off, on) << "the reports end with the narrow window";
        } else {
            EXPECT_EQ(off, std::string::npos);
        }
        EXPECT_EQ(terminal.Bells(), 0) << "no key reached the commands as one they refuse";
        ASSERT_TRUE(terminal.Send("\x1b"));
        EXPECT_EQ(terminal.WaitExit(), 0);
    }
}

// Leaving from a narrow window turns the mouse reports off again.
TEST(NarrowWindow, LeavingTurnsTheMouseReportsOff) {
    PtyTerminal terminal(ReaderOn(kShippedReader, "xterm-256color", 25, {}, kColumns));
    ASSERT_TRUE(terminal.Started()) << terminal.Error();
    ASSERT_TRUE(terminal.WaitFor(
        [&] { return terminal.Received().find(kMouseReportsOn) != std::string::npos; }));
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
    EXPECT_GT(terminal.Received().rfind(kMouseReportsOff),
              terminal.Received().rfind(kMouseReportsOn));
}

}  // namespace

}  // namespace selfdoc
