/*
 * Drives the reader with scripted keys on an emulated PC, then checks which document line stands
 * in row 2, the first body row, and which line number the status row shows. A run loads a text
 * into the document block, builds a machine, feeds it the keys and reads the screen back from it.
 * With R rows the body is rows 2 to R - 1, so the last line shown is the top line plus R - 3, and
 * the expected numbers rest on that sum. Covered are paging, links followed by digits, Alt picks,
 * the error message and very small screens.
 */
#include <gtest/gtest.h>

#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

using namespace keys;

// The number of the document line shown in a row ("Line n"), 0 for a blank row.
int LineInRow(const VirtualPc& pc, int row) {
    const std::string text = pc.RowText(row);
    // Text that starts otherwise, such as a first line made of a link, gives 0 as well, so 0 alone
    // does not prove the row blank.
    if (text.rfind("Line ", 0) != 0) return 0;
    // stoi stops at the first character that is no digit, so a line with picks behind its number
    // still gives the number.
    return std::stoi(text.substr(5));
}

class NavigationTest : public testing::Test {
protected:
    // The machine is replaced on every call, so one case of a table leaves no clock, beeps or
    // screen behind for the next. A test that attaches its own host cannot use this, as the
    // assignment would drop it.
    RunResult Run(const std::string& text, const std::vector<int>& keys, int rows = 25) {
        block.Load(text);
        pc = VirtualPc(AdapterKind::Vga, rows);
        return RunWithKeys(pc, {}, keys);
    }
    BlockSwap block;
    VirtualPc pc;
};

// A page step is rows - 3, which keeps one line of the old page in view: on 25 rows top 1 goes to
// 1 + 22 = 23. A step past the end stops at the last full page: three pages and a line make the
// top 68, the next page would start at 90, and the top becomes 100 - 22 = 78. In the case from 60,
// one page and 15 lines make the top 38, and page up gives 38 - 22 = 16.
TEST_F(NavigationTest, MovementArithmetic) {
    const struct {
        const char* name;
        int rows, lines;
        std::vector<int> keys;
        int top, last_shown;
    } kCases[] = {
        // clang-format off
        {"first page", 25, 100, {}, 1, 23},
        {"page down from 23", 25, 100, {kPgDn}, 23, 45},
        {"page down from 90 shows the last page", 25, 100, {kPgDn, kPgDn, kPgDn, kDown, kPgDn}, 78, 100},
        {"page up from 45", 25, 100, {kPgDn, kPgUp}, 1, 23},
        {"page up from 60",
         25,
         100,
         {kPgDn, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown,
          kDown, kDown, kDown, kPgUp},
         16,
         38},
        {"line down from 23", 25, 100, {kDown}, 2, 24},
        {"space is line down", 25, 100, {' '}, 2, 24},
        {"line up from 24", 25, 100, {kDown, kUp}, 1, 23},
        {"line up on the first page does nothing", 25, 100, {kUp}, 1, 23},
        {"line down with the last line on screen does nothing", 25, 100, {kEnd, kDown}, 78, 100},
        {"page down with the last line on screen does nothing", 25, 100, {kEnd, kPgDn}, 78, 100},
        {"end", 25, 100, {kEnd}, 78, 100},
        {"ctrl-pgdn is end", 25, 100, {kCtrlPgDn}, 78, 100},
        {"home", 25, 100, {kEnd, kHome}, 1, 23},
        {"ctrl-pgup is home", 25, 100, {kEnd, kCtrlPgUp}, 1, 23},
        {"ten lines: line down does nothing", 25, 10, {kDown}, 1, 23},
        {"ten lines: page down does nothing", 25, 10, {kPgDn}, 1, 23},
        {"ten lines: end does nothing", 25, 10, {kEnd}, 1, 23},
        {"ten lines: line up does nothing", 25, 10, {kUp}, 1, 23},
        {"43 rows: first page", 43, 100, {}, 1, 41},
        {"43 rows: page down", 43, 100, {kPgDn}, 41, 81},
        {"43 rows: page down twice reaches the end", 43, 100, {kPgDn, kPgDn}, 60, 100},
        {"50 rows: end then page up", 50, 100, {kEnd, kPgUp}, 6, 53},
        {"50 rows: line down", 50, 100, {kDown}, 2, 49},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(NumberedLines(c.lines), c.keys, c.rows);
        EXPECT_EQ(LineInRow(pc, 2), c.top) << c.name;
        EXPECT_EQ(ShownLineNumber(pc), c.last_shown) << c.name;
        // The status number counts rows and may pass the end of the text: ten lines on 25 rows
        // give 23, while the bottom body row is blank and must read as 0.
        const int bottom_line = c.last_shown <= c.lines ? c.last_shown : 0;
        EXPECT_EQ(LineInRow(pc, c.rows - 1), bottom_line) << c.name;
    }
}

TEST_F(NavigationTest, OtherExtendedKeysReachTheTableThroughUpperCasing) {
    const struct {
        const char* name;
        int key;
        int top;
    } kCases[] = {
        {"Alt-F1 (104) acts as Up", ExtendedKeyCode(104), 1},
        {"Alt-F2 (105) acts as PgUp", ExtendedKeyCode(105), 1},
        {"Alt-F8 (111) acts as End", ExtendedKeyCode(111), 78},
        {"Alt-F9 (112) acts as Down", ExtendedKeyCode(112), 3},
        {"Alt-F10 (113) acts as PgDn", ExtendedKeyCode(113), 24},
        {"Ctrl-F10 (103) acts as Home", ExtendedKeyCode(103), 1},
        {"Shift-F3 (86) acts as End", ExtendedKeyCode(86), 78},
        {"Alt-D (32) acts as Down", ExtendedKeyCode(32), 3},
        {"an extended 27 does nothing", ExtendedKeyCode(27), 2},
        {"letter H is not Up", 'H', 2},
        {"letter Q is not PgDn", 'q', 2},
        {"letter O is not End", 'O', 2},
    };
    for (const auto& c : kCases) {
        RunResult result = Run(NumberedLines(100), {kDown, c.key});
        // The run stops with the reader waiting for a key, so an exit means that a key was taken
        // for quit. Extended 27 is the case at risk, as it has the same number as Esc.
        EXPECT_FALSE(result.exited) << c.name;
        EXPECT_EQ(LineInRow(pc, 2), c.top) << c.name;
    }
}

TEST_F(NavigationTest, OnlyThePlainEscQuits) {
    RunResult result = Run(NumberedLines(5), {kEsc});
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.code, 0);
}

// A jump puts its target in row 2 even where End would stop at top 78, so 22 body rows stay blank
// and the status number runs past the text. Up then moves one line from there and does not snap
// back to the last full page.
TEST_F(NavigationTest, AJumpToTheLastLineShowsItInRowTwoWithBlankRowsBelow) {
    std::string text = Link("go ", 100) + kCR;
    for (int i = 2; i <= 100; ++i) text += "Line " + std::to_string(i) + kCR;
    Run(text, {Alt(1)});
    EXPECT_EQ(LineInRow(pc, 2), 100);
    EXPECT_EQ(pc.RowText(3), std::string(80, ' '));
    EXPECT_EQ(ShownLineNumber(pc), 100 + 25 - 3);
    Run(text, {Alt(1), kUp});
    EXPECT_EQ(LineInRow(pc, 2), 99);
    EXPECT_EQ(ShownLineNumber(pc), 121);
}

TEST_F(NavigationTest, DigitsFollowTheFirstMatchingLinkOnScreen) {
    auto doc = [](const std::string& first_line) {
        std::string text = first_line + kCR;
        for (int i = 2; i <= 60; ++i) text += "Line " + std::to_string(i) + kCR;
        return text;
    };
    const struct {
        const char* name;
        std::string first_line;
        int key;
        int top;
        int beeps;
    } kCases[] = {
        {"a plain link", Link("see 2", 40), '2', 40, 0},
        {"style codes between label and marker", "see \x03" + Link("2\x04\x06", 40), '2', 40, 0},
        {"the first of two links with the label", Link("2", 30) + Link(" 2", 40), '2', 30, 0},
        {"a digit that is no label is passed over", Link("2 then 2", 45), '2', 45, 0},
        {"other characters between digit and marker break the link", Link("2x", 40), '2', 1, 0},
        {"0 is no link key", Link("0", 40), '0', 1, 0},
        {"no link with that digit", Link("3", 40), '4', 1, 0},
        {"only the first five digits of a target count", Link("1", "0004099"), '1', 40, 0},
        {"target 0 is invalid", Link("1", 0), '1', 1, 1},
        {"a target past the last line is invalid", Link("1", 61), '1', 1, 1},
        {"a target without digits is invalid", "1\x0fx", '1', 1, 1},
        {"the last line is a valid target", Link("1", 60), '1', 60, 0},
    };
    for (const auto& c : kCases) {
        Run(doc(c.first_line), {c.key});
        const int top = LineInRow(pc, 2);
        EXPECT_EQ(top == 0 && c.top == 1 ? 1 : top, c.top) << c.name;
        EXPECT_EQ(pc.beeps, c.beeps) << c.name;
        if (c.beeps) {
            EXPECT_EQ(pc.clock_ms, 2000u) << c.name << ": the message stays two seconds";
        }
    }
}

// The message is gone when the run ends, so the host copies row 25 inside Delay, while it is still
// on screen. The host is attached after the machine is assigned, since a new machine would replace
// it.
TEST_F(NavigationTest, InvalidLineNumberMessageInBlackOnBrightWhite) {
    std::string text = Link("1", 0) + kCR + NumberedLines(5);
    block.Load(text);
    pc = VirtualPc(AdapterKind::Vga, 25);
    struct Watch : PcHost {
        std::string seen;
        std::string attrs;
        void Delay(VirtualPc& p, int ms) override {
            seen = p.RowText(25);
            attrs = p.RowAttrs(25);
            PcHost::Delay(p, ms);
        }
    } watch;
    pc.host = &watch;
    RunWithKeys(pc, {}, {'1'});
    EXPECT_EQ(watch.seen.substr(0, 20), "Invalid line number ");
    // 240 is 15 * 16 + 0: background 15, bright white, and foreground 0, black.
    EXPECT_EQ(watch.attrs.substr(0, 20), std::string(20, char(240)));
    EXPECT_EQ(pc.RowText(25).substr(0, 7), " End   ") << "the position is back after the message";
}

TEST_F(NavigationTest, LinksOnlyCountWhileOnScreen) {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += (i == 25 ? Link("Line 25 5", 3) : "Line " + std::to_string(i)) + kCR;
    Run(text, {'5'});
    EXPECT_EQ(LineInRow(pc, 2), 1) << "line 25 is below the screen";
    Run(text, {kDown, kDown, '5'});
    EXPECT_EQ(LineInRow(pc, 2), 3);
}

// Alt-0 sets the top to the line of the first pick less 7, but not below 1: 57 gives 50, 30 gives
// 23 and 3 gives 1. It does not stop at the last full page, whose top would be 38 for 60 lines.
TEST_F(NavigationTest, MenuPicks) {
    auto doc = [](int pick_line, int lines) {
        std::string text;
        for (int i = 1; i <= lines; ++i) {
            text += "Line " + std::to_string(i);
            // A pick_line of 0 matches no line and so makes a text without picks.
            if (i == pick_line) text += Link(" 1", 7) + Link(" 2", 50);
            text += kCR;
        }
        return text;
    };
    const struct {
        const char* name;
        int pick_line;
        std::vector<int> keys;
        int top;
    } kCases[] = {
        {"Alt-1 follows the first pick", 3, {Alt(1)}, 7},
        {"Alt-2 follows the second pick", 3, {Alt(2)}, 50},
        {"Alt-3 beyond the picks does nothing", 3, {Alt(3)}, 1},
        {"Alt-0 with the first pick in line 3 shows the first page", 3, {kPgDn, Alt(0)}, 1},
        {"Alt-0 with the first pick in line 30 shows line 30 in row 9", 30, {Alt(0)}, 23},
        {"Alt-0 with the pick in the next-to-last line does nothing", 59, {Alt(0)}, 1},
        {"Alt-0 with the pick in the last line does nothing", 60, {Alt(0)}, 1},
        {"Alt-0 with the pick in line 57 works", 57, {Alt(0)}, 50},
        {"without picks Alt-1 and Alt-0 do nothing", 0, {Alt(1), Alt(0)}, 1},
    };
    for (const auto& c : kCases) {
        Run(doc(c.pick_line, 60), c.keys);
        EXPECT_EQ(LineInRow(pc, 2), c.top) << c.name;
    }
}

// The body height, rows - 2, is -1, 0, 1 and 2 here, so the paging arithmetic meets heights that
// are negative or zero. The closing Esc must still end the reader with code 0; what the screen
// shows is left open.
TEST_F(NavigationTest, TinyScreensDoNotBreak) {
    for (int rows : {1, 2, 3, 4}) {
        RunResult result = Run(NumberedLines(50),
                               {kDown, kPgDn, kEnd, kUp, kPgUp, kHome, Alt(0), '1', kEsc}, rows);
        EXPECT_TRUE(result.exited) << rows;
        EXPECT_EQ(result.code, 0) << rows;
    }
}

}  // namespace

}  // namespace selfdoc
