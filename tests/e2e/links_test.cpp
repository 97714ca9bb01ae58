// Links: a label digit follows the link on screen, Alt-digit (ESC and the digit in one write,
// as terminals send it) follows a menu pick, Alt-0 shows the menu; a bad target beeps and
// shows "Invalid line number" on the status row for two seconds, while keys stay queued.
#include <gtest/gtest.h>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// Six link markers in lines 30..35, which are also the six menu picks.
NumberedDocument LinkDocument() {
    NumberedDocument document;
    document.title = "Links";
    document.special = {
        {30, {Link("Line 030 chapter 1", 50), "Line 030 chapter 1"}},
        // A style code between the label digit and the marker does not break the link.
        {31, {"Line 031 \x10" + Link("chapter 2\x11", 70), "Line 031 chapter 2"}},
        {32, {Link("Line 032 broken 3", 999), "Line 032 broken 3"}},
        // Only the first five digits of a target count: 00006.
        {33, {Link("Line 033 long 4", "0000600"), "Line 033 long 4"}},
        {34, {Link("Line 034 label 0", 40), "Line 034 label 0"}},
        {35, {Link("Line 035 last 5", 100), "Line 035 last 5"}},
    };
    return document;
}

std::string Alt(char digit) { return std::string("\x1b") + digit; }

TEST(Links, DigitsAndMenuPicksGoToTheirLines) {
    const struct {
        const char* name;
        std::string keys;  // sent as they are, unless a terminfo key is named
        int top_line;
        const char* capability = nullptr;
    } kSteps[] = {
        {"1 with no link on screen does nothing", "1", 1},
        {"Alt-0 shows the first pick's line in screen row 9", Alt('0'), 23},
        {"0 is not a link key", "0", 23},
        {"2 follows the link labelled 2", "2", 70},
        {"Alt-0 again", Alt('0'), 23},
        {"1 follows the link labelled 1", "1", 50},
        {"Alt-2 follows the second pick", Alt('2'), 70},
        {"Alt-4: a target of seven digits counts its first five", Alt('4'), 6},
        {"Alt-7 beyond the six picks does nothing", Alt('7'), 6},
        {"Alt-5 follows the fifth pick", Alt('5'), 40},
        {"Alt-6 goes to the last line, blank rows below it", Alt('6'), 100},
        {"Up then brings the line before it into row 2", "", 99, "kcuu1"},
    };
    const NumberedDocument document = LinkDocument();
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "") << "first page";
    PtyTerminal& terminal = session.Terminal();
    for (const auto& step : kSteps) {
        ASSERT_TRUE(step.capability ? terminal.SendKey(step.capability) : terminal.Send(step.keys))
            << step.name;
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, step.top_line)), "") << step.name;
    }
    EXPECT_EQ(terminal.Bells(), 0) << "no step reached a bad target";
}

// Columns 1..20 of the status row while the message shows, in attribute 240.
const std::u32string kMessage = U"Invalid line number ";

TEST(Links, BadTargetShowsInvalidLineNumberForTwoSeconds) {
    const struct {
        const char* name;
        std::string setup_keys;  // bring the bad link on screen
        int top_line;
        std::string keys;
    } kCases[] = {
        {"a menu pick with a target past the last line", "", 1, Alt('3')},
        {"a label digit on screen", Alt('0'), 23, "3"},
    };
    const NumberedDocument document = LinkDocument();
    BoundReader reader(kShippedReader, BlockDocument{document.Text()});
    ASSERT_TRUE(reader.Ok()) << reader.Error();
    for (const auto& c : kCases) {
        PtyTerminal terminal(ReaderOn(reader.Path(), "xterm-256color"));
        ASSERT_EQ(FirstPageShown(terminal, document), "") << c.name;
        if (!c.setup_keys.empty()) {
            ASSERT_TRUE(terminal.Send(c.setup_keys));
            ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, c.top_line)), "") << c.name;
        }

        const auto sent = PtyTerminal::Clock::now();
        ASSERT_TRUE(terminal.Send(c.keys));
        // The message covers the start of the status row; the rest of the row and the page
        // stay as they were.
        std::vector<std::u32string> with_message = Frame(document, 25, c.top_line);
        with_message[24].replace(0, kMessage.size(), kMessage);
        ASSERT_EQ(WaitForFrame(terminal, with_message), "") << c.name;
        for (int column = 0; column < int(kMessage.size()); ++column) {
            const ScreenCell cell = terminal.Cell(24, column);
            EXPECT_TRUE(cell.fg == Xterm256Entry(0) && cell.bg == Xterm256Entry(15))
                << c.name << ", column " << column << ": fg " << cell.fg << " bg " << cell.bg
                << ", expected black on bright white";
        }
        EXPECT_TRUE(terminal.WaitFor([&] { return terminal.Bells() == 1; }))
            << c.name << ": one beep";

        // A key pressed while the message shows is carried out after it.
        ASSERT_TRUE(terminal.SendKey("knp"));
        ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, c.top_line + 22)), "") << c.name;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(PtyTerminal::Clock::now() - sent);
        EXPECT_GE(elapsed.count(), 1900) << c.name << ": the message stays for two seconds";
        EXPECT_EQ(terminal.Bells(), 1) << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
