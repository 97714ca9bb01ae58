/*
 * Checks the exact bytes sent to bring a terminal from the frame it shows to the present state of
 * a virtual PC's screen. In the fixture, Start builds the PC and the writer and draws a first
 * frame; a test then edits the cells, and Next returns what the writer sends for them in readable
 * form. The writer remembers cells, cursor, pen and scroll region from one frame to the next, so
 * an expected string depends on the steps before it. Other tests call the cursor moves and the
 * pens directly, without a frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hosts/terminal/cursor_motion.h"
#include "hosts/terminal/frame_writer.h"
#include "hosts/terminal/pen.h"
#include "hosts/terminal/terminal_caps.h"
#include "console/virtual_pc.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

// Gives the appended bytes as a string of their own. Rows and columns count from 0 here, while the
// cells of the virtual PC count from 1: row 23 comes out as "\E[24d".
std::string CheapestMove(const MotionCaps& caps, const ScrollRegion& region,
                         const CursorPosition& from, int row, int col) {
    std::string out;
    AppendCheapestMove(out, caps, region, from, row, col);
    return out;
}

// Fills one cell for each character, rightwards from a column and row counted from 1. It does not
// wrap, so the text has to end within the row.
void Put(VirtualPc& pc, int col, int row, const std::string& text, uint8_t attr) {
    for (char ch : text) pc.At(col++, row) = Cell{uint8_t(ch), attr};
}

// A terminal of the given type and size showing a virtual PC whose screen is blank and whose
// cursor is hidden, after its first frame.
class FrameWriterTest : public testing::Test {
protected:
    // With pc_rows left at 0 the PC has as many rows as the terminal; a test of a terminal smaller
    // than the screen gives both.
    void Start(const char* term, int columns, int rows, int pc_rows = 0) {
        pc = VirtualPc(AdapterKind::Vga, pc_rows ? pc_rows : rows);
        // A cursor whose first scan line lies below its last is hidden, which keeps cursor bytes
        // out of the expected strings.
        pc.cursor_top = 14;
        pc.cursor_bottom = 0;
        writer.emplace(CapsFor(term), columns, rows);
        writer->Begin();
        // Kept as raw bytes, unlike the result of Next: a test passes it through Visible or
        // searches it for real escape characters.
        first_frame = writer->Frame(pc);
        // The first frame has dealt with these changes; left in place they would count towards the
        // next one.
        pc.ClearChanges();
    }
    std::string Next() {
        // The frame is made before the changes are cleared, since the writer reads them from the
        // PC. Clearing them here lets a test call Next twice and expect nothing the second time.
        std::string bytes = writer->Frame(pc);
        pc.ClearChanges();
        return Visible(bytes);
    }
    // Moves the body rows 2..rows-1 as a line down (`up` true) or up does, with `text` in the new
    // row.
    void BodyScroll(bool up, const std::string& text) {
        ScrollBodyRows(pc, up);
        // Written after the move, or the text would move along with the rows. On 25 rows the new
        // row is 24 when the body goes up and 2 when it goes down; rows 1 and 25 stay.
        Put(pc, 1, up ? pc.rows - 1 : 2, text, 7);
    }

    VirtualPc pc;
    // Optional because the writer needs its capabilities and size, which only Start knows. Each
    // emplace makes a fresh writer, so a loop over cases carries nothing over from the last one.
    std::optional<FrameWriter> writer;
    std::string first_frame;
};

TEST_F(FrameWriterTest, NothingChangedSendsNothing) {
    Start("xterm-256color", 80, 25);
    EXPECT_FALSE(first_frame.empty());
    EXPECT_EQ(Next(), "");
    pc.At(5, 5) = Cell{'x', 0x1F};
    // The row has been written to, but the writer compares it with what the terminal shows, and
    // that decides whether anything is sent.
    pc.At(5, 5) = Cell{' ', 7};  // changed and changed back between two frames
    EXPECT_EQ(Next(), "");
}

TEST_F(FrameWriterTest, FirstFrameClearsInTheCommonBackgroundAndSendsOnlyText) {
    Start("xterm-256color", 80, 25);
    // The pen comes before the clear because the erase fills the screen with the background set at
    // that moment: palette entries 248 on 16 for attribute 7.
    EXPECT_EQ(Visible(first_frame), "\\E(B\\E[;38;5;248;48;5;16m\\E[H\\E[2J");
    // Start dropped the bytes of its own call of Begin, so they are asked for again here.
    EXPECT_EQ(Visible(writer->Begin()),
              "\\E[?1049h\\E[22;0;0t\\E[?1007h\\E[?1036s\\E[?1039s\\E[?1036h\\E[?1039h\\E[?2004h"
              "\\E[?1h\\E=\\E[?25l")
        << "the alternate screen with the wheel as cursor keys, meta as Esc, bracketed paste, "
           "keypad mode, no cursor";
}

TEST_F(FrameWriterTest, ChangedCellsAreReachedByTheCheapestMove) {
    Start("xterm-256color", 80, 25);
    pc.At(10, 5) = Cell{'X', 7};
    EXPECT_EQ(Next(), "\\E[5;10HX") << "cursor addressing from home";
    // X in column 10 left the cursor in column 11. Writing that blank again and then Y takes 2
    // bytes, while "\E[C" and Y would take 4.
    pc.At(12, 5) = Cell{'Y', 7};
    EXPECT_EQ(Next(), " Y") << "rewriting one unchanged blank is cheaper than a move";
    pc.At(40, 5) = Cell{'Z', 7};
    EXPECT_EQ(Next(), "\\E[40GZ") << "column addressing on the same row";
    // Z left the cursor in column 41. A line feed moves down in the same column, so one backspace
    // after the two feeds reaches column 40.
    pc.At(40, 7) = Cell{'W', 7};
    EXPECT_EQ(Next(), "^J^J^HW") << "two line feeds and a backspace";
    pc.At(1, 8) = Cell{'V', 7};
    EXPECT_EQ(Next(), "^J^MV") << "line feed and carriage return to the next row's start";
}

TEST(CursorMotion, RelativeMovesEnterTheScrollRegionButNeverLeaveIt) {
    const MotionCaps caps(CapsFor("xterm-256color"));
    // Counted from 0, both ends included: screen rows 2 to 24. A line feed on row 23 would scroll
    // the region instead of moving to row 24, so that move has to be an absolute one.
    const ScrollRegion body{1, 23};
    const struct {
        const char* name;
        // Whether the position is known, then row and column. The empty value is an unknown
        // position, from which no relative move can start; a carriage return after row addressing
        // still works, as it needs no column.
        CursorPosition from;
        int row, col;
        const char* bytes;
    } kCases[] = {
        // clang-format off
        {"up into the region from below it", {true, 24, 78}, 23, 0, "\\E[A^M"},
        {"down out of the region: row addressing", {true, 23, 5}, 24, 5, "\\E[25d"},
        {"up out of the region: home", {true, 1, 0}, 0, 0, "\\E[H"},
        {"down into the region from above it", {true, 0, 3}, 2, 3, "^J^J"},
        {"from nowhere to a row start: row addressing and a carriage return", {}, 23, 0, "\\E[24d^M"},
        {"from nowhere elsewhere: cursor addressing", {}, 4, 9, "\\E[5;10H"},
        {"where it is already", {true, 7, 7}, 7, 7, ""},
        // clang-format on
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Visible(CheapestMove(caps, body, c.from, c.row, c.col)), c.bytes) << c.name;
        // The length comes from a function of its own, so it is held to the number of bytes really
        // appended, for each kind of move.
        EXPECT_EQ(CheapestMoveLength(caps, body, c.from, c.row, c.col),
                  CheapestMove(caps, body, c.from, c.row, c.col).size())
            << c.name;
    }
}

TEST_F(FrameWriterTest, ColoursChangeOnlyWhereTheyDiffer) {
    Start("xterm-256color", 80, 25);
    // The high half of an attribute is the background and the low half the foreground: 0x1F is 15
    // on 1, sent as palette entries 231 on 19.
    Put(pc, 1, 3, "AB", 0x1F);  // white on blue
    Put(pc, 3, 3, "CD", 0x1E);  // yellow on blue: only the foreground changes
    Put(pc, 5, 3, "EF", 0x1E);
    EXPECT_EQ(Next(), "^J^J\\E[38;5;231;48;5;19mAB\\E[38;5;227mCDEF");
    // The yellow set for row 3 is still in the pen, so the foreground is not sent again.
    Put(pc, 1, 4, "G", 0x0E);  // yellow on black: only the background changes
    EXPECT_EQ(Next(), "^J^M\\E[48;5;16mG");
}

TEST_F(FrameWriterTest, BrightBackgroundOrBlinkFromBitSeven) {
    Start("xterm-256color", 80, 25);
    pc.blink_enabled = false;
    // 0x9F is foreground 15, background 1 and bit 7. With blinking off, bit 7 joins the background
    // and makes it 9, entry 63; with blinking on, the background stays 1, entry 19.
    Put(pc, 1, 2, "A", 0x9F);
    EXPECT_EQ(Next(), "^J\\E[38;5;231;48;5;63mA") << "bright blue background";
    // No cell is written after this. The change of the flag alone has to bring the cell to the
    // terminal again.
    pc.blink_enabled = true;
    EXPECT_EQ(Next(), "^H\\E[5;48;5;19mA") << "the same cell blinking on blue";
}

TEST_F(FrameWriterTest, BodyScrollUsesTheScrollRegionAndKeepsIt) {
    Start("xterm-256color", 80, 25);
    BodyScroll(true, "New");
    // Setting the region moves the cursor, so its bottom row is addressed afresh. The line feed
    // there then scrolls rows 2 to 24 and leaves rows 1 and 25 alone.
    EXPECT_EQ(Next(), "\\E[2;24r\\E[24d^M^JNew")
        << "the new row comes in blank in its background: no erase";
    BodyScroll(true, "Next");
    EXPECT_EQ(Next(), "^J^MNext") << "region already set, cursor already on its bottom row";
    // In the other direction the scroll has to start from the region's top row, so the cursor goes
    // to row 2 before the reverse index.
    BodyScroll(false, "Top");
    EXPECT_EQ(Next(), "\\E[2d^M\\EMTop") << "reverse index on the region's top row";
}

// On a tall screen a line move costs what it costs on a short one: the scroll and the new row,
// and rows written anywhere, on either side of every 64 rows, are the only ones drawn.
TEST_F(FrameWriterTest, OnATallScreenOnlyTheScrollAndTheRowsWrittenAreSent) {
    const auto label = [](int row) {
        std::string text = "r";
        text += std::to_string(row);
        return text;
    };
    for (int rows : {100, 255}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        Start("xterm-256color", 80, rows);
        BodyScroll(true, "New");
        // For 100 rows this is region 2 to 99, then row 99, then the line feed that scrolls: the
        // same few bytes as on 25 rows.
        std::string expected_scroll = "\\E[2;";
        expected_scroll += std::to_string(rows - 1) + "r\\E[";
        expected_scroll += std::to_string(rows - 1) + "d^M^JNew";
        EXPECT_EQ(Next(), expected_scroll);
        BodyScroll(false, "Top");
        EXPECT_EQ(Next(), "\\E[2d^M\\EMTop");
        // Rows on both sides of 64 and of 128, and the last body row of the taller screen, 254. On
        // 100 rows only 63 to 66 are written.
        const int written[] = {63, 64, 65, 66, 128, 129, 200, 254};
        for (int row : written)
            if (row < rows) Put(pc, 5, row, label(row), 7);
        const std::string frame = Next();
        for (int row = 1; row <= rows; ++row) {
            const bool expected = row < rows && std::find(std::begin(written), std::end(written),
                                                          row) != std::end(written);
            // The row's text, not the start of a longer number.
            bool sent = false;
            // Goes through the places where the label occurs until one stands alone. For row 6,
            // "r6" is found at the start of "r63", but the digit after it shows that it is another
            // row's text.
            for (size_t at = frame.find(label(row)); at != std::string::npos && !sent;
                 at = frame.find(label(row), at + 1)) {
                const size_t after = at + label(row).size();
                sent = after == frame.size() || frame[after] < '0' || frame[after] > '9';
            }
            EXPECT_EQ(sent, expected) << "row " << row << ": " << frame;
        }
        EXPECT_EQ(Next(), "") << "nothing left to draw";
    }
}

TEST_F(FrameWriterTest, RowsMovedWithoutARecordedScrollAreScrolledOnTheTerminal) {
    const struct {
        const char* name;
        int shift;           // the new row r shows the old row r + shift
        const char* scroll;  // what moves them on the terminal
    } kCases[] = {
        {"ten rows up, as a repeated find", 10, "\\E[2;24r\\E[24d^M\\E[10S"},
        {"three rows down", -3, "\\E[2;24r\\E[2d^M\\E[3T"},
        {"a page down that keeps one row", 22, "\\E[2;24r\\E[24d^M\\E[22S"},
    };
    for (const auto& c : kCases) {
        Start("xterm-256color", 80, 25);
        // Every line its own letters, so that no row can be drawn cheaply over another.
        const auto text = [](int line) {
            std::string s;
            uint32_t h = uint32_t(line) * 2654435761u;
            for (int i = 0; i < 50; ++i) {
                h = h * 1103515245u + 12345u;
                // Taken from the upper bits, because the low bits of such a generator repeat after
                // a short period.
                s += char('a' + (h >> 16) % 26);
            }
            return s;
        };
        for (int row = 2; row <= 24; ++row) Put(pc, 1, row, text(row), 7);
        Next();
        // The cells are simply overwritten and no scroll is recorded, so the writer has to find
        // the shift by comparing the rows with those it has shown.
        for (int row = 2; row <= 24; ++row) Put(pc, 1, row, text(row + c.shift), 7);
        const std::string bytes = Next();
        // The scroll has to come first: rows drawn before it would be moved along with the others.
        EXPECT_EQ(bytes.find(c.scroll), 0u) << c.name << ": " << bytes;
        for (int row = 2; row <= 24; ++row) {
            const int line = row + c.shift;
            const bool moved = line >= 2 && line <= 24;
            // A line that was on the terminal must be absent from the bytes, and a new one must be
            // there in full.
            EXPECT_EQ(bytes.find(text(line)) == std::string::npos, moved)
                << c.name << ": line " << line
                << (moved ? " is on the terminal already" : " is new") << ": " << bytes;
        }
        EXPECT_EQ(Next(), "") << c.name;
    }
}

TEST_F(FrameWriterTest, APageOfRowsLikeTheShownOnesSomeRowsOffIsScrolledThere) {
    // Line n reads its number and one of seven texts: a page 23 lines on shows, two rows higher,
    // rows that differ from the shown ones in their numbers only.
    static const char* const kTexts[] = {
        "alpha beta gamma delta epsilon zeta eta theta", "one two three four five six",
        "red orange yellow green blue indigo violet",    "north east south west",
        "spring summer autumn winter and again spring",  "do re mi fa so la ti do",
        "mercury venus earth mars jupiter saturn"};
    // The numbers run from 102 to 147, three digits each, so lines with the same text have it in
    // the same columns.
    const auto line = [](int n) { return std::to_string(100 + n) + " " + kTexts[n % 7]; };
    Start("xterm-256color", 80, 25);
    for (int row = 2; row <= 24; ++row) Put(pc, 1, row, line(row), 7);
    Next();
    for (int row = 2; row <= 24; ++row) {
        // The texts differ in length, so the row is blanked first, or the end of a longer line
        // would stay behind a shorter one.
        Put(pc, 1, row, std::string(80, ' '), 7);
        Put(pc, 1, row, line(row + 23), 7);
    }
    const std::string bytes = Next();
    EXPECT_EQ(bytes.find("\\E[2;24r\\E[24d^M^J^J"), 0u)
        << "two line feeds on the region's bottom row: " << bytes;
    EXPECT_LT(bytes.size(), 350u) << "only the numbers of the rows moved, and two new rows: "
                                  << bytes;
    EXPECT_EQ(Next(), "");
}

TEST_F(FrameWriterTest, BlanksThatLookTheSameAreNotSentAgain) {
    Start("xterm-256color", 80, 25);
    // A blank shows nothing of its foreground, so 0x0F and the 0x07 of the cleared screen look
    // alike, and the writer has to compare them by look, not by attribute.
    Put(pc, 1, 5, std::string(80, ' '),
        0x0F);  // white on black: black blanks, as the clear left them
    Put(pc, 1, 6, std::string(30, ' '), 0x01);
    EXPECT_EQ(Next(), "") << "blanks show their background only";
    Put(pc, 1, 5, "Text", 0x0E);
    Next();
    Put(pc, 1, 5, "    ", 0x07);
    // The erase takes 3 bytes where the four blanks take 4. The pen is still yellow on black, and
    // its background is all that counts here.
    EXPECT_EQ(Next(), "^M\\E[K") << "the rest of the row is blank in any pen on black";
    Put(pc, 1, 7, std::string(80, ' '), 0x17);
    // An erase does not move the cursor, which is still in column 1 of row 5, so two line feeds
    // reach the start of row 7.
    EXPECT_EQ(Next(), "^J^J\\E[48;5;19m\\E[K")
        << "another background is sent, and only the background";
    Put(pc, 1, 7, std::string(80, ' '), 0x1F);
    EXPECT_EQ(Next(), "");
}

// Without colours, a blank looks like a plain one only if its pen leaves no mark on an empty cell:
// bold leaves none, while reverse and underline do.
TEST_F(FrameWriterTest, BlanksKeepTheirLookOnAMonochromeTerminal) {
    Start("xterm-mono", 80, 25);
    Put(pc, 1, 3, std::string(10, ' '), 0x0F);  // bold blanks show as blanks
    EXPECT_EQ(Next(), "");
    Put(pc, 1, 3, std::string(10, ' '), 0x70);  // reverse blanks do not
    EXPECT_NE(Next(), "");
    // The way back from reverse has to be sent too. It also leaves plain blanks on the terminal
    // for the underline case to differ from.
    Put(pc, 1, 3, std::string(10, ' '), 0x07);
    EXPECT_NE(Next(), "");
    Put(pc, 1, 3, std::string(10, ' '), 0x01);  // underlined blanks show the line
    EXPECT_NE(Next(), "");
}

TEST_F(FrameWriterTest, BodyScrollWithoutScrollRegionDeletesAndInsertsLines) {
    TerminalCaps caps = CapsFor("xterm-256color");
    // Taken out before the writer is built from these capabilities, which is why the test sets up
    // the PC itself instead of calling Start.
    caps.csr.clear();
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.cursor_top = 14;
    pc.cursor_bottom = 0;
    writer.emplace(caps, 80, 25);
    writer->Frame(pc);
    // Deleting row 2 pulls up all rows below it, row 25 included. The line inserted at row 24 then
    // pushes the last row back to its place and leaves 24 blank for the new text.
    BodyScroll(true, "New");
    EXPECT_EQ(Next(), "^J\\E[M\\E[24;1H\\E[L\\E[24d^MNew")
        << "the position is not trusted after an insert";
}

TEST_F(FrameWriterTest, BodyScrollWithNoWayToScrollRedrawsTheRows) {
    TerminalCaps caps = CapsFor("xterm-256color");
    // With no scroll region and no way to delete lines, neither method of scrolling is left.
    caps.csr.clear();
    caps.dl1.clear();
    caps.dl.clear();
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.cursor_top = 14;
    pc.cursor_bottom = 0;
    Put(pc, 1, 5, "Five", 7);
    writer.emplace(caps, 80, 25);
    writer->Frame(pc);
    // "Five" moves from row 5 to row 4. The cursor stands behind it on row 5, so the bytes go up
    // one row, write the text there, then go down and erase the old row.
    BodyScroll(true, "");
    EXPECT_EQ(Next(), "\\E[A^MFive^J^M\\E[K");
}

TEST_F(FrameWriterTest, BottomRightCellIsWrittenWithoutScrolling) {
    // Writing the last column of the last row can make a terminal with automatic margins scroll.
    // In the second and third cases Z is written in column 79, the cursor steps back, and a blank
    // inserted there pushes Z into column 80 and restores column 79.
    const struct {
        const char* name;
        const char* term;
        int columns;
        const char* bytes;
    } kCases[] = {
        // clang-format off
        {"auto margins switched off around it", "xterm-256color", 80, "\\E[25;80H\\E[?7lZ\\E[?7h"},
        {"written one column early, then pushed over by an insert", "screen", 80, "\\E[25;79HZ^H\\E[1@ "},
        {"the same with insert mode", "xterm-mono", 80, "\\E[25;79HZ^H\\E[4h \\E[4l"},
        {"not the terminal's last column on a wider one", "xterm-256color", 100, "\\E[80G\\E[38;5;248mZ"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Start(c.term, c.columns, 25);
        Next();  // whatever the first frames leave to draw
        pc.At(80, 25) = Cell{'Z', 7};
        EXPECT_EQ(Next(), c.bytes) << c.name;
        EXPECT_EQ(Next(), "") << c.name;
    }
}

TEST_F(FrameWriterTest, CellsBeyondTheTerminalAreNotSent) {
    // The terminal shows 40 columns and 10 rows of a PC screen of 25 rows. What lies outside is
    // dropped, neither wrapped nor scrolled into view.
    Start("xterm-256color", 40, 10, 25);
    pc.At(60, 5) = Cell{'x', 7};
    pc.At(3, 20) = Cell{'y', 7};
    EXPECT_EQ(Next(), "");
    pc.At(40, 5) = Cell{'L', 7};  // the terminal's last column
    pc.At(1, 6) = Cell{'N', 7};
    EXPECT_EQ(Next(), "\\E[5;40HL\\E[6d^MN")
        << "position unknown after the last column: row addressing and a carriage return";
}

TEST_F(FrameWriterTest, AScreenClearedInOneColourIsClearedOnTheTerminal) {
    const auto fill = [&](uint8_t attr) {
        for (int row = 1; row <= pc.rows; ++row) Put(pc, 1, row, std::string(80, ' '), attr);
    };
    Start("xterm-256color", 80, 25);
    for (int row = 2; row <= 24; ++row) Put(pc, 1, row, "Line " + std::to_string(row), 7);
    Next();
    // One clear of the screen replaces 23 separate erases. The pen has a black background already,
    // so no colour is sent before it.
    fill(7);
    EXPECT_EQ(Next(), "\\E[H\\E[2J");
    fill(7);
    EXPECT_EQ(Next(), "") << "the terminal shows it already";

    // Wider than the virtual screen, a clear would colour the columns past it.
    Start("xterm-256color", 100, 25);
    for (int row = 2; row <= 24; ++row) Put(pc, 1, row, "Line " + std::to_string(row), 7);
    Next();
    fill(0x17);
    // The blue blanks must stop at column 80 of the 100, so they have to be sent some other way
    // than by a clear.
    EXPECT_EQ(Next().find("[2J"), std::string::npos);
}

TEST_F(FrameWriterTest, WideTerminalIsNeverErasedBeyondColumnEighty) {
    Start("xterm-256color", 100, 25);
    // first_frame holds raw bytes, so the search is for the escape character itself.
    EXPECT_EQ(first_frame.find("\x1b[40m\x1b[H\x1b[2J"), std::string::npos)
        << "cleared in the default colours";
    Put(pc, 1, 3, "Hello", 7);
    Next();
    Put(pc, 1, 3, "     ", 7);
    // Erasing to the end of the line would be shorter, but it would also reach columns 81 to 100,
    // which do not belong to the PC's screen.
    EXPECT_EQ(Next(), "^M     ") << "blanks written, no erase to the end of the line";
}

TEST_F(FrameWriterTest, AScrollOnAWideTerminalSetsOnlyTheBackgroundBack) {
    // The lines a scroll brings in must be blank in the terminal's default colours past column
    // 80; the text's foreground stays set for the new line.
    Start("xterm-256color", 132, 25);
    for (int row = 2; row <= 24; ++row) Put(pc, 1, row, "line " + std::to_string(row), 0x1F);
    Next();
    ScrollBodyRows(pc, true);
    Put(pc, 1, 24, "new line", 0x1F);
    // The default background is set before the line feed, as the scroll fills the new line with
    // it. "new line" takes 8 columns, so the other 72 up to column 80 are erased in black, and the
    // white foreground is not sent again.
    EXPECT_EQ(Next(), "\\E[49m\\E[2;24r\\E[24d^M^J\\E[48;5;19mnew line\\E[48;5;16m\\E[72X");
}

TEST_F(FrameWriterTest, BlankRunsAreErasedAsCharacters) {
    // Blue body blanks on a terminal wider than the screen: erased as characters, which reach
    // no column past 80, in the first frame, in the row a scroll brings in and in the middle of
    // a row.
    Start("xterm-256color", 132, 25);
    for (int row = 2; row <= 24; ++row) Put(pc, 1, row, std::string(80, ' '), 0x1F);
    Put(pc, 1, 2, "Title", 0x1F);
    const std::string first = Visible(writer->Frame(pc));
    pc.ClearChanges();
    // "Title" fills 5 of the 80 columns, which leaves a run of 75 to erase.
    EXPECT_NE(first.find("Title\\E[75X"), std::string::npos) << first;
    EXPECT_EQ(first.find("     "), std::string::npos) << "no run of blanks written: " << first;

    // The text and the scroll fall between the same two frames, so this line is in row 23 before
    // the terminal has seen it.
    Put(pc, 1, 24, "last line", 0x1F);
    ScrollBodyRows(pc, true);
    Put(pc, 1, 24, "new line" + std::string(72, ' '), 0x1F);
    const std::string scrolled = Next();
    EXPECT_NE(scrolled.find("new line\\E[72X"), std::string::npos) << scrolled;

    Put(pc, 1, 10, "left" + std::string(60, 'x') + "right", 0x1F);
    Next();
    // "left" ends in column 4, so the blanks fill columns 5 to 64 and "right" must survive behind
    // them. Moving and erasing takes 10 bytes instead of 60 blanks.
    Put(pc, 5, 10, std::string(60, ' '), 0x1F);
    EXPECT_EQ(Next(), "\\E[5G\\E[60X") << "the middle of a row";
}

TEST_F(FrameWriterTest, TinyTerminalsWork) {
    for (auto [columns, rows] : {std::pair{1, 1}, {2, 1}, {80, 1}, {80, 2}, {1, 25}}) {
        Start("xterm-256color", columns, rows, 25);
        for (int r = 1; r <= 25; ++r) Put(pc, 1, r, std::string(80, char('a' + r % 26)), 0x1F);
        // Recorded by hand for rows 2 to 24, more than a terminal of one or two rows has. The
        // writer must cope with a scroll that reaches past its last row.
        pc.scrolls.push_back(RowScroll{2, 24, -1});
        const std::string bytes = Next();
        EXPECT_FALSE(bytes.empty()) << columns << "x" << rows;
        // An empty second frame shows that the writer's idea of the terminal agrees with the
        // screen after the first.
        EXPECT_EQ(Next(), "") << columns << "x" << rows;
    }
}

TEST_F(FrameWriterTest, CursorShownAtTheBiosCursorAndHiddenOnlyOnChange) {
    Start("xterm-256color", 80, 25);
    pc.cursor_top = 6;
    pc.cursor_bottom = 7;
    pc.cursor_col = 3;
    pc.cursor_row = 5;
    EXPECT_EQ(Next(), "\\E[5;3H\\E[?12l\\E[?25h");
    EXPECT_EQ(Next(), "");
    pc.cursor_col = 4;
    // The cursor is visible already, so only the move of one column is sent, without the bytes
    // that show it.
    EXPECT_EQ(Next(), "\\E[C");
    pc.cursor_top = 14;
    pc.cursor_bottom = 0;
    EXPECT_EQ(Next(), "\\E[?25l");
    EXPECT_EQ(Next(), "");
    pc.cursor_top = 6;
    pc.cursor_bottom = 7;
    // The cursor was hidden by the step before, so a position off the screen changes nothing and
    // sends nothing.
    pc.cursor_row = 30;  // below the screen: nowhere to show it
    EXPECT_EQ(Next(), "");
}

TEST_F(FrameWriterTest, ResizeRepaintsEverything) {
    Start("xterm-256color", 80, 25);
    Put(pc, 1, 2, "Text", 7);
    Next();
    // Leaves a scroll region of rows 2 to 24 set on the terminal, which the repaint after the
    // resize has to undo.
    BodyScroll(true, "x");
    Next();
    writer->Resize(90, 30);
    const std::string bytes = Next();
    // rfind from position 0 tests the start of the string. The region must be opened to all 30
    // rows before anything else is drawn.
    EXPECT_EQ(bytes.rfind("\\E[1;30r", 0), 0u) << "the scroll region is reset first: " << bytes;
    EXPECT_NE(bytes.find("\\E[2J"), std::string::npos) << bytes;
    EXPECT_NE(bytes.find("x"), std::string::npos) << bytes;
}

// RestoreBytes undoes what Begin set. The clear comes while the alternate screen is still shown,
// and the switch back follows it, so the clear does not touch the normal screen.
TEST(FrameWriterRestore, GivesTheTerminalBackInItsNormalModes) {
    const struct {
        const char* name;
        const char* term;
        const char* begin;
        const char* restore;
    } kCases[] = {
        {"an alternate screen: cleared (what stays where the switch is ignored), then left",
         "xterm-256color",
         "\\E[?1049h\\E[22;0;0t\\E[?1007h\\E[?1036s\\E[?1039s\\E[?1036h\\E[?1039h\\E[?2004h\\E[?"
         "1h\\E=\\E[?25l",
         "\\E[1;25r\\E(B\\E[m\\E[H\\E[2J\\E[?12l\\E[?25h\\E[?1l\\E>\\E[?2004l\\E[?1039r"
         "\\E[?1036r\\E[?1007l\\E[?1049l\\E[23;0;0t"},
        {"no alternate screen: cleared, cursor home; the console takes none of xterm's modes",
         "linux", "\\E[?25l\\E[?1c", "\\E[1;25r\\E[m^O\\E[H\\E[J\\E[H\\E[?25h\\E[?0c"},
        {"tmux: bracketed paste as its description has it, no wheel or meta mode", "tmux-256color",
         "\\E[?1049h\\E[?2004h\\E[?1h\\E=\\E[?25l",
         "\\E[1;25r\\E[m^O\\E[H\\E[J\\E[34h\\E[?25h\\E[?1l\\E>\\E[?2004l\\E[?1049l"},
        {"GNU screen: bracketed paste, which its description does not name", "screen",
         "\\E[?1049h\\E[?2004h\\E[?1h\\E=\\E[?25l",
         "\\E[1;25r\\E[m^O\\E[H\\E[J\\E[34h\\E[?25h\\E[?1l\\E>\\E[?2004l\\E[?1049l"},
        {"rxvt-unicode: bracketed paste, which its description does not name",
         "rxvt-unicode-256color", "\\E[?1049h\\E[?2004h\\E=\\E[?25l",
         "\\E[1;25r\\E[m\\E(B\\E[H\\E[2J\\E[?12l\\E[?25h\\E>\\E[?2004l\\E[r\\E[?1049l"},
    };
    for (const auto& c : kCases) {
        // No frame is drawn between the two calls: the region, the pen and the screen are reset
        // even when the writer has sent nothing that changed them.
        FrameWriter writer(CapsFor(c.term), 80, 25);
        EXPECT_EQ(Visible(writer.Begin()), c.begin) << c.name;
        EXPECT_EQ(Visible(writer.RestoreBytes()), c.restore) << c.name;
    }
}

TEST_F(FrameWriterTest, ALastScreenOfBlanksIsLeftToTheClearThatGivesTheTerminalBack) {
    Start("screen", 80, 25);
    Put(pc, 1, 1, "page", 0x1E);
    Next();
    pc.video.assign(pc.video.size(), Cell{' ', 0x1E});  // cleared on the way out
    // The line above writes the cells directly, past the PC's own methods, so the rows are marked
    // as changed by hand.
    pc.MarkRowsChanged(1, 25);
    EXPECT_EQ(Visible(writer->LastFrame(pc)), "") << "nothing painted in the program's colours";
    Put(pc, 1, 3, "text", 0x1E);
    // One row of text is enough for the screen to be drawn as in an ordinary frame.
    EXPECT_NE(Visible(writer->LastFrame(pc)).find("text"), std::string::npos)
        << "a screen with text on it is shown";
}

TEST(Pens, AttributesToPens) {
    const TerminalCaps colour = CapsFor("xterm-256color");
    const TerminalCaps mono = CapsFor("vt100");
    const struct {
        const char* name;
        uint8_t attr;
        bool blink_enabled;
        ColourMode mode;
        // Foreground and background, then bold, blink, reverse and underline; -1 is the terminal's
        // default colour. The PC numbers blue 1 and red 4, ANSI the other way round, so 0x1E, 14
        // on 1, becomes 11 on 4. Direct colour keeps the PC's numbers, added to kDirectColour.
        Pen pen;
    } kCases[] = {
        // clang-format off
        {"light grey on black", 0x07, true, ColourMode::Sixteen, {7, 0}},
        {"yellow on blue", 0x1E, true, ColourMode::Sixteen, {11, 4}},
        {"bit 7 blinks", 0x9F, true, ColourMode::Sixteen, {15, 4, false, true}},
        {"bit 7 brightens the background", 0x9F, false, ColourMode::Sixteen, {15, 12}},
        {"red on light red, too faint in xterm's colours: on light grey", 0xC4, false, ColourMode::Sixteen, {1, 7}},
        {"8 colours: bright foreground is bold", 0x0E, true, ColourMode::Eight, {3, 0, true}},
        {"8 colours: no bright background", 0x9F, false, ColourMode::Eight, {7, 4, true}},
        {"monochrome plain", 0x07, true, ColourMode::None, {}},
        {"monochrome reverse", 0x70, true, ColourMode::None, {-1, -1, false, false, true}},
        {"monochrome reverse bright", 0x78, true, ColourMode::None, {-1, -1, true, false, true}},
        {"monochrome underline", 0x01, true, ColourMode::None, {-1, -1, false, false, false, true}},
        {"monochrome bright underline blinking", 0x89, true, ColourMode::None, {-1, -1, true, true, false, true}},
        {"monochrome bold", 0x0F, true, ColourMode::None, {-1, -1, true}},
        {"monochrome invisible: black on black", 0x00, true, ColourMode::None, {}},
        {"monochrome dark grey text shows as plain text", 0x08, true, ColourMode::None, {}},
        {"monochrome black on dark grey (bit 7) as reverse", 0x80, true, ColourMode::None, {-1, -1, false, true, true}},
        {"8 colours: black on dark grey shows on light grey", 0x80, false, ColourMode::Eight, {0, 7}},
        {"8 colours: light blue on blue shows the nearest readable colour, light magenta", 0x19, true, ColourMode::Eight, {5, 4, true}},
        {"8 colours: light grey on white shows dark grey on light grey", 0xF7, false, ColourMode::Eight, {0, 7, true}},
        {"direct colour: the PC value of brown", 0x06, true, ColourMode::Direct, {kDirectColour + 6, kDirectColour + 0}},
        {"direct colour: bit 7 brightens the background", 0x9F, false, ColourMode::Direct, {kDirectColour + 15, kDirectColour + 9}},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const Pen pen = PenForAttribute(c.attr, c.blink_enabled, c.mode,
                                        c.mode == ColourMode::None ? mono : colour);
        EXPECT_EQ(pen, c.pen) << c.name;
    }
    // Without colours no pen can hide text, so black on black is hidden by giving a blank as the
    // glyph. With colours the letter stays, as the pen hides it.
    EXPECT_EQ(GlyphForCell('A', 0x00, ColourMode::None), U' ');
    for (uint8_t shown : {0x08, 0x80, 0x88})
        EXPECT_EQ(GlyphForCell('A', shown, ColourMode::None), U'A') << int(shown);
    EXPECT_EQ(GlyphForCell('A', 0x00, ColourMode::Sixteen), U'A');
    // Character 0 is shown as a blank, and codes above 127 go through the PC's character set,
    // where 0xCD is the double horizontal line.
    EXPECT_EQ(GlyphForCell(0, 0x07, ColourMode::Sixteen), U' ');
    EXPECT_EQ(GlyphForCell(0xCD, 0x07, ColourMode::Sixteen), U'═');
}

TEST(Pens, ModesGoOffThroughTheResetAndColoursAreSentAgain) {
    const TerminalCaps caps = CapsFor("xterm");
    const Pen bold_yellow{3, 4, true};
    const Pen plain_yellow{3, 4};
    EXPECT_EQ(Visible(PenChange(plain_yellow, true, bold_yellow, caps)), "\\E[1m");
    // Bold is switched off by the reset, which drops the colours too, so both are sent again
    // although neither has changed.
    EXPECT_EQ(Visible(PenChange(bold_yellow, true, plain_yellow, caps)), "\\E(B\\E[;33;44m");
    EXPECT_EQ(Visible(PenChange(plain_yellow, false, plain_yellow, caps)), "\\E(B\\E[;33;44m")
        << "an unknown pen is reset first";
    EXPECT_EQ(PenChange(plain_yellow, true, plain_yellow, caps), "");
}

TEST(Pens, AColourGoesBackToItsDefaultAloneWhereThatIsShorter) {
    const TerminalCaps caps = CapsFor("xterm-256color");
    TerminalCaps no_default_pair = caps;
    // op is the capability that sets both colours back to their defaults. Without it a default is
    // reached through the reset, and the other colour is sent again.
    no_default_pair.op.clear();
    const Pen white_on_black{231, 16};
    const Pen bold_yellow{3, 4, true};
    struct Case {
        const char* name;
        Pen from;
        bool from_known;
        Pen to;
        // A reference, so the capabilities named in the table must outlive it; both are locals
        // declared above.
        const TerminalCaps& caps;
        const char* bytes;
    };
    const Case cases[] = {
        {"background", white_on_black, true, Pen{231, -1}, caps, "\\E[49m"},
        {"foreground", white_on_black, true, Pen{-1, 16}, caps, "\\E[39m"},
        {"both: the reset is shorter", white_on_black, true, Pen{}, caps, "\\E(B\\E[m"},
        {"the modes stay", bold_yellow, true, Pen{3, -1, true}, caps, "\\E[49m"},
        {"and another foreground", Pen{1, 4}, true, Pen{2, -1}, caps, "\\E[49;32m"},
        {"a mode goes off", bold_yellow, true, Pen{3, -1}, caps, "\\E(B\\E[;33m"},
        {"unknown pen", white_on_black, false, Pen{231, -1}, caps, "\\E(B\\E[;38;5;231m"},
        {"no default pair", white_on_black, true, Pen{231, -1}, no_default_pair,
         "\\E(B\\E[;38;5;231m"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Visible(PenChange(c.from, c.from_known, c.to, c.caps)), c.bytes) << c.name;
}

TEST(Pens, TextNeverTakesTheColourOfItsBackground) {
    // Where the PC's foreground and background differ, the terminal's must differ too.
    const TerminalCaps colour = CapsFor("xterm-256color");
    const TerminalCaps mono = CapsFor("vt100");
    for (ColourMode mode :
         {ColourMode::Eight, ColourMode::Sixteen, ColourMode::Direct, ColourMode::None}) {
        for (bool blink_enabled : {true, false}) {
            for (int attr = 0; attr < 256; ++attr) {
                // With blinking on, bit 7 is no part of the background. Attribute 0x99 is then 9
                // on 1 and is checked; with bright backgrounds it is 9 on 9 and is skipped.
                const int fg = attr & 15, bg = blink_enabled ? (attr >> 4) & 7 : attr >> 4;
                if (fg == bg) continue;
                const Pen pen = PenForAttribute(uint8_t(attr), blink_enabled, mode,
                                                mode == ColourMode::None ? mono : colour);
                const std::string name = "mode " + std::to_string(int(mode)) + " attribute " +
                                         std::to_string(attr) +
                                         (blink_enabled ? " blinking" : " bright backgrounds");
                // A monochrome pen may have the default for both colours, so comparing them says
                // nothing. What matters there is that the letter is not replaced by a blank.
                if (mode == ColourMode::None) {
                    EXPECT_EQ(GlyphForCell('A', uint8_t(attr), mode), U'A') << name;
                } else {
                    EXPECT_NE(pen.fg, pen.bg) << name;
                }
            }
        }
    }
}

TEST(Pens, DirectColourSendsBothColoursInOneSequence) {
    const TerminalCaps caps = CapsFor("xterm-256color");
    // The offset marks a PC colour to be sent by its red, green and blue values: 6, brown, goes
    // out as 170;85;0 and 1, blue, as 0;0;170.
    const Pen brown_on_blue{kDirectColour + 6, kDirectColour + 1};
    EXPECT_EQ(Visible(PenChange(Pen{}, true, brown_on_blue, caps)),
              "\\E[38;2;170;85;0;48;2;0;0;170m");
    const Pen yellow_on_blue{kDirectColour + 14, kDirectColour + 1};
    EXPECT_EQ(Visible(PenChange(brown_on_blue, true, yellow_on_blue, caps)), "\\E[38;2;255;255;85m")
        << "only what changed";
}

TEST(FrameWriterRestore, AHugeTerminalCostsNoMoreThanTheRowsTheScreenCanHave) {
    FrameWriter writer(CapsFor("xterm-256color"), 80, 65535);
    // The copy of the screen is limited by the rows a PC screen can have, not by the 65535 the
    // terminal reports.
    EXPECT_LE(writer.ShadowCells(), size_t(80 * kMaxScreenRows));
    VirtualPc pc(AdapterKind::Vga, 255);
    // The last row of a 255-row screen still has to lie inside that limit and be drawn.
    pc.At(1, 255) = Cell{'X', 7};
    const std::string frame = Visible(writer.Frame(pc));
    EXPECT_NE(frame.find("X"), std::string::npos);
    // The limit applies to the cells kept, while the scroll region is given back at the terminal's
    // real height.
    EXPECT_NE(Visible(writer.RestoreBytes()).find("\\E[1;65535r"), std::string::npos)
        << "the whole terminal still";
}

}  // namespace

}  // namespace selfdoc
