/*
 * Checks what the reader draws, cell by cell where needed: the status row, the body rows with
 * their styles, margins and hidden link targets, and the scrolling by one line. Most tests run the
 * whole reader on an emulated PC and read the screen once it waits for a key. Those for the
 * message and the key reader call these parts directly, and so must set the machine and start the
 * console themselves first.
 */
#include <gtest/gtest.h>

#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "document/line_index.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/key_reader.h"
#include "viewer/page_renderer.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

// Runs the reader on the text and leaves it waiting for a key after the given ones.
class ViewerTest : public testing::Test {
protected:
    // Taking BlockContents lets a test set the margin or the print flag; the string overload ends
    // up here with both left at their defaults.
    RunResult Run(const BlockContents& doc, std::vector<int> keys = {}, int rows = 25) {
        block.Load(doc);
        pc = VirtualPc(AdapterKind::Vga, rows);
        return RunWithKeys(pc, {}, keys);
    }
    RunResult Run(const std::string& text, std::vector<int> keys = {}, int rows = 25) {
        return Run(BlockContents{text}, std::move(keys), rows);
    }
    std::string Row(int r) const { return pc.RowText(r); }
    BlockSwap block;
    VirtualPc pc;
};

// substr counts from 0 and screen columns from 1, so offset 74 is column 75. On the first page the
// last line shown is rows - 2, so 23 on 25 rows, right-aligned in five places with a blank behind
// it. Offset 74 is checked twice, as the blank after "quit" and as the first place of the number,
// which is blank for numbers this short.
TEST_F(ViewerTest, StatusRowColumnByColumn) {
    for (int rows : {25, 43, 50}) {
        Run(NumberedLines(100), {}, rows);
        const std::string row = Row(rows);
        const std::string number = IntegerToText(rows - 2, 5) + " ";
        EXPECT_EQ(row.substr(0, 7), " More..") << rows;
        EXPECT_EQ(row.substr(7, 10), std::string(10, ' '))
            << rows << ": no print flag, columns 8..17 blank";
        EXPECT_EQ(row.substr(17, 18), "<F>ind, <R>epeat, ") << rows;
        EXPECT_EQ(row.substr(35, 10), "F1: Help, ") << rows;
        EXPECT_EQ(row.substr(45, 4), std::string("\x18/\x19,")) << rows;
        EXPECT_EQ(row.substr(49, 26), "PgUp/Dn,Hm/End, Esc: quit ") << rows;
        EXPECT_EQ(row.substr(74, 6), number)
            << rows << ": the number covers \"L:\" and ends in column 79";
        // 79 is 4 * 16 + 15, bright white on red.
        EXPECT_EQ(pc.RowAttrs(rows), std::string(80, char(79))) << rows;
        EXPECT_EQ(row.find("rint"), std::string::npos) << rows;
    }
}

TEST_F(ViewerTest, PrintIsOfferedWhenEitherFlagIsSet) {
    for (const char* header : {"p", "f"}) {
        Run(std::string(header) + "Title\r" + NumberedLines(5));
        EXPECT_EQ(Row(25).substr(8, 9), "<P>rint, ") << header;
    }
    // This text has no header letter, so the offer can come only from the stored flag.
    BlockContents stored{NumberedLines(5)};
    stored.print_allowed = true;
    Run(stored);
    EXPECT_EQ(Row(25).substr(8, 9), "<P>rint, ");
}

TEST_F(ViewerTest, AShortDocumentShowsEndAndCountsTheBlankRows) {
    Run(NumberedLines(10));
    EXPECT_EQ(Row(25).substr(0, 7), " End   ");
    EXPECT_EQ(ShownLineNumber(pc), 23);
    EXPECT_EQ(Row(12), std::string(80, ' '));
}

// 24 lines are one more than the 23 body rows, so a single Down separates the two states.
TEST_F(ViewerTest, MoreTurnsIntoEndExactlyWhenTheLastLineIsShown) {
    Run(NumberedLines(24), {keys::kDown});
    EXPECT_EQ(ShownLineNumber(pc), 24);
    EXPECT_EQ(Row(25).substr(0, 7), " End   ");
    Run(NumberedLines(24));
    EXPECT_EQ(Row(25).substr(0, 7), " More..");
}

// ShowMessage brings back the summary but not the position, which is why " More.." or " End   " is
// missing afterwards; in a full run the position does return. The key is pushed before the
// message, so a wait that read or flushed the keyboard would lose it.
TEST_F(ViewerTest, MessageShowsForTwoSecondsAndKeepsKeysPressedMeanwhile) {
    block.Load(NumberedLines(30));
    pc = VirtualPc(AdapterKind::Vga, 25);
    ResetProgramState();
    SetMachine(&pc);
    InitConsole({});
    ShowStatusBar();
    pc.PushKey('x');
    const uint64_t start = pc.clock_ms;
    ShowMessage("Invalid line number");
    EXPECT_EQ(pc.clock_ms - start, 2000u);
    EXPECT_EQ(Row(25).substr(0, 17), std::string(17, ' '))
        << "the summary is back, columns 1..7 blank";
    ASSERT_EQ(pc.keyboard.size(), 1u);
    EXPECT_EQ(ReadCommandKey(), 'x');
    EXPECT_FALSE(ExtendedKey);
}

// Up has code 72, the same as the letter H, so a code means nothing without ExtendedKey. The plain
// keys follow the extended ones in the table, which shows that the flag is cleared again. 'a'
// comes back in lower case: upper-casing is not done here.
TEST_F(ViewerTest, ReadCommandKeyTellsExtendedKeysFromCharacters) {
    pc = VirtualPc(AdapterKind::Vga, 25);
    SetMachine(&pc);
    InitConsole({});
    const struct {
        int pushed;
        uint8_t code;
        bool extended;
    } kCases[] = {{keys::kF1, 59, true},
                  {keys::kHome, 71, true},
                  {keys::kUp, 72, true},
                  {keys::kPgUp, 73, true},
                  {keys::kEnd, 79, true},
                  {keys::kDown, 80, true},
                  {keys::kPgDn, 81, true},
                  {keys::kCtrlPgUp, 132, true},
                  {keys::kCtrlPgDn, 118, true},
                  {keys::Alt(1), 120, true},
                  {keys::Alt(9), 128, true},
                  {keys::Alt(0), 129, true},
                  {27, 27, false},
                  {' ', 32, false},
                  {'a', 'a', false},
                  {'7', '7', false}};
    for (const auto& c : kCases) {
        pc.PushKey(c.pushed);
        EXPECT_EQ(ReadCommandKey(), c.code) << c.pushed;
        EXPECT_EQ(ExtendedKey, c.extended) << c.pushed;
    }
}

// Columns are counted after style codes and link targets are dropped, so 40 codes and 80 letters,
// 120 bytes, still fill one row exactly. A tab that does not fit is cut: after 74 letters six of
// its eight blanks remain and "bcd" is lost. Some literals are split because a hex escape would
// swallow a following digit or a letter from a to f, and the one with a zero byte needs its length
// given.
TEST_F(ViewerTest, RendererEdgeCases) {
    const std::string full80(80, 'w');
    const struct {
        const char* name;
        std::string line;
        uint8_t margin;
        std::string row;
    } kCases[] = {
        // clang-format off
        {"a line of 80 columns fills the row", full80, 0, full80},
        {"with a margin the row is cut at column 80", full80, 3, "   " + full80.substr(0, 77)},
        {"a tab at column 75 blanks 75..80 and ends the row", std::string(74, 'a') + "\tbcd", 0, std::string(74, 'a') + "      "},
        {"tabs are eight blanks", "a\tb", 0, "a        b" + std::string(70, ' ')},
        {"style codes and link targets take no column", "\x03" "ab\x04" + Link("1", 123) + "c", 0, "ab1c" + std::string(76, ' ')},
        {"only digits right after the marker are hidden", "1\x0f\x03" "99x", 0, "199x" + std::string(76, ' ')},
        {"bytes 0, 7 and 10 are glyphs", std::string("a\0\x07\x0a" "b", 5), 0, std::string("a\0\x07\x0a" "b", 5) + std::string(75, ' ')},
        {"a row can show more than 80 bytes", std::string(40, '\x03') + full80, 0, full80},
        // clang-format on
    };
    for (const auto& c : kCases) {
        BlockContents doc{c.line + kCR + "next" + kCR};
        doc.left_margin = c.margin;
        Run(doc);
        EXPECT_EQ(Row(2), c.row) << c.name;
        // The next line must start in row 3, so an overlong line is cut and not wrapped.
        EXPECT_EQ(Row(3).substr(c.margin, 4), "next") << c.name;
    }
}

// At takes the column first, then the row. "Plain " fills columns 1 to 6, so the style code takes
// effect at column 7. Row 24 is the last body row on 25 rows.
TEST_F(ViewerTest, StylesRunOnAcrossRowsUntilSwitchedOffOrTheNextPage) {
    BlockContents doc{"Plain \x10lit" + kCR + "still lit" + kCR + "\x11off" + kCR + "\x06on again" +
                      kCR};
    Run(doc);
    EXPECT_EQ(pc.At(1, 2).attr, 15);
    EXPECT_EQ(pc.At(7, 2).attr, 14);
    EXPECT_EQ(pc.At(80, 2).attr, 14) << "the closing blanks take the running colour";
    EXPECT_EQ(pc.At(1, 3).attr, 14);
    EXPECT_EQ(pc.At(1, 4).attr, 15);
    EXPECT_EQ(pc.At(1, 5).attr, 14);
    EXPECT_EQ(pc.At(1, 6).attr, 14) << "blank rows after the end stay highlighted";
    EXPECT_EQ(pc.At(1, 24).attr, 14);
}

TEST_F(ViewerTest, TheByteAtTextEndIsNeverDrawn) {
    block.Load(BlockContents{"First\rlast"});  // no CR at the end: the last character is not shown
    pc = VirtualPc(AdapterKind::Vga, 25);
    RunWithKeys(pc, {}, {});
    EXPECT_EQ(Row(3), "las" + std::string(77, ' '));
}

// The margin of row 2 is drawn before the style code behind it is read, so it is still 15, while
// row 3 inherits 14.
TEST_F(ViewerTest, AMarginIsDrawnInTheRunningColour) {
    BlockContents doc{"\x03lit" + kCR + "next" + kCR};
    doc.left_margin = 4;
    Run(doc);
    EXPECT_EQ(Row(2).substr(0, 7), "    lit");
    EXPECT_EQ(pc.At(1, 2).attr, 15);
    EXPECT_EQ(pc.At(1, 3).attr, 14) << "row 3 starts in the colour row 2 ended with";
}

// The machine is set up by hand because record_scrolls must be on before the reader starts. Down
// moves rows 2 to 24 up by one and Up moves them back, leaving the title and status rows alone; a
// full redraw in place of a scroll would leave its entry out of the list.
TEST_F(ViewerTest, ScrollingOneLineMovesTheBodyAndDrawsOneRow) {
    block.Load(NumberedLines(100));
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.record_scrolls = true;
    RunWithKeys(pc, {}, {keys::kDown, keys::kUp});
    EXPECT_EQ(pc.scrolls, (std::vector<RowScroll>{{2, 24, -1}, {2, 24, 1}}));
    EXPECT_EQ(Row(2).substr(0, 7), "Line 1 ");
    EXPECT_EQ(Row(24).substr(0, 8), "Line 23 ");
    EXPECT_EQ(ShownLineNumber(pc), 23);
}

}  // namespace

namespace {

// A line number of five digits ends in column 79 like a shorter one; written from column 76 it
// would reach column 80 and make the console scroll the whole screen up.
TEST(StatusRowTest, AFiveDigitLineNumberStaysOnTheStatusRow) {
    BlockSwap block;
    // This makes 9990 lines, and the link jumps to the last of them. With 255 rows the status
    // number is 9990 + 255 - 3 = 10242, which has the five digits needed.
    block.Load(Link("1", 9990) + "\r" + std::string(9989, '\r'));
    VirtualPc pc(AdapterKind::Vga, 255);
    RunWithKeys(pc, {}, {'1'});
    EXPECT_EQ(pc.RowText(255).substr(0, 7), " End   ");
    EXPECT_EQ(pc.RowText(255).substr(70, 10), "quit10242 ");
    // Had the screen scrolled, the status row would now stand here.
    EXPECT_EQ(pc.RowText(254), std::string(80, ' '));
    EXPECT_EQ(pc.RowText(1), std::string(80, ' '));
}

}  // namespace

}  // namespace selfdoc
