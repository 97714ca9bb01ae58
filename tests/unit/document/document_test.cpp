/*
 * Checks how a document's bytes turn into permissions, a text start, a line table, menu picks and
 * a drawn title row, and how the walks over hidden link parts move. Text positions count from 1,
 * and the document length includes one closing byte after the text, so the last text byte is at
 * DocLength() - 1. The fixture's Index loads a text, detects the header and then builds the line
 * index from the text start that detection returned. The last test uses no fixture and checks the
 * block as it stands.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "document/line_index.h"
#include "document/page_layout.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/screen_values.h"
#include "viewer/title_row.h"

namespace selfdoc {

namespace {

// Tests work on the global block that Block() returns, filling it through the BlockSwap member;
// the machine is there for the tests that draw.
class DocumentTest : public testing::Test {
protected:
    void SetUp() override {
        SetMachine(&pc);
        InitConsole({});
    }
    // Loads the text as the block's document and runs header detection and the line index.
    ViewerState Index(const std::string& text, bool print = false, bool file = false) {
        BlockContents doc{text};
        // The permissions are starting values only: header detection runs after the load and may
        // overwrite them.
        doc.print_allowed = print;
        doc.file_allowed = file;
        block.Load(doc);
        ViewerState state;
        // Has to come before the line index, which starts its first line at TextStart.
        state.TextStart = DetectHeaderLine();
        BuildLineIndex(state);
        return state;
    }
    // Overwrites the stored length behind the loader's back, low byte first, so that lengths no
    // text could have can be tried. 10001 is 0x2711 and is stored as 0x11, 0x27.
    void SetDocLength(uint16_t length) {
        Block().DocLengthBytes[0] = uint8_t(length & 0xFF);
        Block().DocLengthBytes[1] = uint8_t(length >> 8);
    }
    BlockSwap block;
    VirtualPc pc{AdapterKind::Vga, 25};
};

// A mark is recognised by its exact byte, so capital F and P are ordinary text and the body starts
// at 1. After a header such as #Title and its carriage return, seven bytes in all, the body starts
// at 8.
TEST_F(DocumentTest, HeaderMarksSetThePermissionsAndOtherFirstBytesLeaveThem) {
    const struct {
        const char* name;
        std::string text;
        uint16_t text_start;
        bool print, file;
    } kCases[] = {
        {"F is no header mark", "Fx\rbody\r", 1, true, true},
        {"P is no header mark", "Px\rbody\r", 1, true, true},
        {"a blank is no header mark", " x\rbody\r", 1, true, true},
        {"# allows nothing", "#Title\rbody\r", 8, false, false},
        {"f allows the file", "fTitle\rbody\r", 8, false, true},
        {"p allows the printer", "pTitle\rbody\r", 8, true, false},
    };
    for (const auto& c : kCases) {
        // Both permissions go in as allowed, so a mark that withdraws one can be told from a first
        // byte that leaves them alone.
        ViewerState state = Index(c.text, true, true);
        EXPECT_EQ(state.TextStart, c.text_start) << c.name;
        EXPECT_EQ(Block().PrintAllowed != 0, c.print) << c.name;
        EXPECT_EQ(Block().FileAllowed != 0, c.file) << c.name;
    }
}

// The text has 12 bytes and the length is 13, so the text start lands at 14, beyond the end. That
// yields no lines, while the title is still drawn from the header's 11 remaining characters.
TEST_F(DocumentTest, AHeaderMarkWithoutACarriageReturnTakesTheWholeText) {
    ViewerState state = Index("#no line end");  // EncodeDocumentText is not used: no CR is added
    EXPECT_EQ(state.TextStart, DocLength() + 1);
    EXPECT_EQ(state.LineCount, 0);
    DrawTitleRow(state);
    EXPECT_EQ(pc.RowText(1), "no line end" + std::string(69, ' '));
}

// The usable length is held between 1 and 10000. A length of 1 is just the closing byte and gives
// no lines; 2 leaves a single a, which counts as an unterminated line.
TEST_F(DocumentTest, OutOfRangeDocLengthsStayInsideTheTextArea) {
    const struct {
        uint16_t stored;
        uint16_t doc_length;
        uint16_t line_count;
    } kCases[] = {{0, 1, 0}, {1, 1, 0}, {2, 2, 1}, {10001, 10000, 1}, {65535, 10000, 1}};
    for (const auto& c : kCases) {
        block.Load(std::string(9999, 'a'));
        // Must follow the load, since the odd length is meant to replace the one that belongs to
        // the loaded text.
        SetDocLength(c.stored);
        ViewerState state;
        state.TextStart = DetectHeaderLine();
        BuildLineIndex(state);
        EXPECT_EQ(DocLength(), c.doc_length) << c.stored;
        // For an empty document this is 0, one before the first text position.
        EXPECT_EQ(state.TextEnd, c.doc_length - 1) << c.stored;
        EXPECT_EQ(state.LineCount, c.line_count) << c.stored;
    }
    // Positions just outside 1 to 10000 read as a blank, so a caller stepping one too far gets a
    // harmless character.
    EXPECT_EQ(TextAt(0), ' ');
    EXPECT_EQ(TextAt(10001), ' ');
}

TEST_F(DocumentTest, LineTableOfTerminatedAndUnterminatedTexts) {
    ViewerState lines = Index(NumberedLines(88));
    EXPECT_EQ(lines.TextStart, 1);
    EXPECT_EQ(lines.LineCount, 88);
    // The entry after the last line holds the document length, so the end of a line can be found
    // from the start of the next, the last line included.
    EXPECT_EQ(lines.LineStart[89], DocLength());
    EXPECT_EQ(lines.TextEnd, DocLength() - 1);
    EXPECT_EQ(Block().PickCount, 0);

    ViewerState open_end = Index("one\rtwo");
    EXPECT_EQ(open_end.LineCount, 2) << "an unterminated last line counts";
    // The bytes of one and its carriage return take positions 1 to 4.
    EXPECT_EQ(open_end.LineStart[2], 5);

    // A carriage return with nothing before it still makes a line, so the first two lines start at
    // 1 and 2 and the x at 3.
    ViewerState empty_lines = Index("\r\rx\r");
    EXPECT_EQ(empty_lines.LineCount, 3);
    EXPECT_EQ(empty_lines.LineStart[1], 1);
    EXPECT_EQ(empty_lines.LineStart[2], 2);
    EXPECT_EQ(empty_lines.LineStart[3], 3);

    ViewerState header_only = Index("#Title\r");
    EXPECT_EQ(header_only.LineCount, 0);
    // With no lines, the closing entry moves down to index 1 and holds 8: seven header bytes plus
    // the closing byte.
    EXPECT_EQ(header_only.LineStart[1], DocLength());
}

// 9999 carriage returns and the closing byte fill the text area. The table then needs index 10000,
// for the entry after the last line.
TEST_F(DocumentTest, TheLargestPossibleLineTableFits) {
    ViewerState state = Index(std::string(9999, '\r'));
    EXPECT_EQ(state.LineCount, 9999);
    EXPECT_EQ(state.LineStart[10000], 10000);
}

TEST_F(DocumentTest, MenuPicksAreTheFirstNineMarkersInLinesOneTo99) {
    std::string text;
    for (int line = 1; line <= 98; ++line) text += "x" + kCR;
    text += Link("line 99 ", 5) + kCR;   // line 99: a pick
    text += Link("line 100 ", 6) + kCR;  // line 100: none
    ViewerState state = Index(text);
    EXPECT_EQ(Block().PickCount, 1);
    // 98 lines of two bytes fill positions 1 to 196, the eight characters before the link take 197
    // to 204, and the marker stands at 205. A pick is stored as the position of its marker.
    EXPECT_EQ(state.MenuPicks[1], 98 * 2 + 9);

    std::string eleven;
    for (int i = 0; i < 11; ++i) {
        eleven += '\x0f';
        eleven += std::to_string(i + 1);
        eleven += ' ';
    }
    // The three header bytes put the first marker at 4, and each of the first nine links takes
    // three bytes (marker, digit, blank), so the ninth is at 4 + 3 * 8 = 28. The tenth and
    // eleventh are not recorded.
    ViewerState many = Index("#T\r" + eleven + kCR);
    EXPECT_EQ(Block().PickCount, 9);
    EXPECT_EQ(many.MenuPicks[1], 4);
    EXPECT_EQ(many.MenuPicks[2], 7);
    EXPECT_EQ(many.MenuPicks[9], 4 + 3 * 8);
}

// Expected rows span all 80 columns, since the title must also blank what it does not fill.
// Characters stop at column 79. In the last case 76 letters are followed by a tab whose eight
// blanks are cut to the four cells left, so XYZ never appears.
TEST_F(DocumentTest, TitleRow) {
    StatusColour = 0x4F;
    const struct {
        const char* name;
        std::string text;
        std::string row;
    } kCases[] = {
        // clang-format off
        {"an empty title is a row of blanks", "#\rbody\r", std::string(80, ' ')},
        {"a tab is eight blanks", "#abc\tdef\r", "abc" + std::string(8, ' ') + "def" + std::string(66, ' ')},
        {"style codes and markers show as glyphs", "#a\x03\x0f" "b\r", "a\x03\x0f" "b" + std::string(76, ' ')},
        {"column 80 stays blank", std::string("#") + std::string(100, 'T') + kCR, std::string(79, 'T') + " "},
        {"a tab at the end is cut at column 80", std::string("#") + std::string(76, 'T') + "\tXYZ\r", std::string(76, 'T') + "    "},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // Dots in an attribute other than the status colour make untouched cells recognisable in
        // both rows.
        for (Cell& cell : pc.video) cell = Cell{'.', 7};
        ViewerState state = Index(c.text);
        DrawTitleRow(state);
        EXPECT_EQ(pc.RowText(1), c.row) << c.name;
        EXPECT_EQ(pc.RowAttrs(1), std::string(80, char(0x4F))) << c.name;
        EXPECT_EQ(pc.RowText(2), std::string(80, '.')) << c.name << ": nothing spills into row 2";
    }
    for (Cell& cell : pc.video) cell = Cell{'.', 7};
    ViewerState no_header = Index("Plain\r");
    DrawTitleRow(no_header);
    EXPECT_EQ(pc.RowText(1), std::string(80, '.')) << "without a header line row 1 is untouched";
}

// Goes through all 256 byte values, so a widened or narrowed set is noticed. The printable range
// ends at 125, which leaves out the tilde.
TEST_F(DocumentTest, CharacterSetsAsShipped) {
    block.Load(NumberedLines(1));
    for (int c = 0; c < 256; ++c) {
        const bool style = c == 3 || c == 4 || c == 5 || c == 6 || c == 16 || c == 17;
        EXPECT_EQ(IsStyleCode(uint8_t(c)), style) << c;
        EXPECT_EQ(IsDigit(uint8_t(c)), c >= '0' && c <= '9') << c;
        EXPECT_EQ(IsPrintableChar(uint8_t(c)), c >= 32 && c <= 125) << c;
    }
}

// The page renderer copies runs of plain bytes without asking the page layout; both must agree on
// which bytes those are, or a run would swallow a tab, a link's digits or a colour switch.
TEST_F(DocumentTest, TheRenderersPlainBytesAreThePageLayoutsCharacters) {
    block.Load(NumberedLines(1));
    for (int c = 0; c < 256; ++c) {
        // Index 0 of the array is text position 1, the one asked about in the next line.
        Block().TextArea[0] = uint8_t(c);
        const bool character = PageStepAt(1, 10).item == PageItem::Character;
        EXPECT_EQ(ShowsAsItself(uint8_t(c), Block().StyleCodes), character) << c;
    }
}

// The walks over a link's parts stop at the first byte of another kind and never go past the
// position after their limit; the page hides only the digits right after a marker, the find the
// style codes and digits after it, and those of markers that follow straight on.
TEST_F(DocumentTest, TheWalksOverALinkStopAtTheNextPartAndAtTheirLimit) {
    // Names the function a case runs, so that one table can cover four functions with different
    // signatures.
    enum class Walk { StyleCodes, Digits, HiddenParts, PageStep };
    const struct {
        const char* name;
        // The literals are split after an escape because a hex escape would otherwise take the
        // digits that follow it as its own.
        std::string text;
        Walk walk;
        // The end is the position after the last byte walked over, so it is at most last + 1. In
        // marker, two style codes, 12 and x, the style codes are at 2 and 3 and the digits at 4
        // and 5: from 2 the style walk ends at 4, or at 3 when the limit is 2, and the hidden-part
        // walk from 1 ends at 6.
        long from, last, end;
    } kCases[] = {
        // clang-format off
        {"style codes up to the first digit", "\x0f\x03\x06" "12x", Walk::StyleCodes, 2, 10, 4},
        {"style codes up to the limit", "\x0f\x03\x06" "12x", Walk::StyleCodes, 2, 2, 3},
        {"no style code", "\x0f" "12x", Walk::StyleCodes, 2, 10, 2},
        {"digits up to the first other byte", "\x0f" "12x", Walk::Digits, 2, 10, 4},
        {"digits up to the limit", "\x0f" "123", Walk::Digits, 2, 2, 3},
        {"the marker, style codes and digits", "\x0f\x03\x06" "12x", Walk::HiddenParts, 1, 10, 6},
        {"hidden parts that follow straight on", "\x0f" "1\x0f\x03" "2y", Walk::HiddenParts, 1, 10, 6},
        {"a hidden part cut at the end", "\x0f\x03" "12x", Walk::HiddenParts, 1, 3, 4},
        {"no marker", "a\x0f" "1", Walk::HiddenParts, 1, 10, 1},
        {"the page hides the marker and its digits", "\x0f" "12x", Walk::PageStep, 1, 10, 4},
        {"on the page a style code ends the hidden part", "\x0f\x03" "12", Walk::PageStep, 1, 10, 2},
        {"the page's digits end at their limit", "\x0f" "123", Walk::PageStep, 1, 2, 3},
        // clang-format on
    };
    for (const auto& c : kCases) {
        block.Load(c.text + kCR);
        long end = 0;
        switch (c.walk) {
            case Walk::StyleCodes: end = PastStyleCodes(c.from, c.last); break;
            case Walk::Digits: end = PastDigits(c.from, c.last); break;
            case Walk::HiddenParts:
                end = SkipHiddenParts(uint16_t(c.from), uint16_t(c.last));
                break;
            case Walk::PageStep: end = PageStepAt(c.from, c.last).next; break;
        }
        EXPECT_EQ(end, c.end) << c.name;
    }
}

}  // namespace

namespace {

// Counts the bytes of the built-in document so that an accidental change to it shows. The stored
// length 4937 includes the closing byte, so the text itself is 1 to 4936.
TEST(ShippedDocumentTest, HasTheShippedBlocksProperties) {
    ASSERT_EQ(StoredDocLength(), 4937);
    EXPECT_EQ(TextAt(1), kTab) << "no header line";
    EXPECT_EQ(TextAt(4936), kCarriageReturn);
    EXPECT_EQ(TextAt(4937), ' ') << "the closing byte";
    int lines = 0, tabs = 0, high = 0, controls = 0, longest = 0, length = 0;
    for (long p = 1; p <= 4936; ++p) {
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            ++lines;
            longest = std::max(longest, length);
            length = 0;
            // Skips the counters below, so carriage returns add neither to a line's length nor to
            // the control characters.
            continue;
        }
        // Lengths are counted in bytes: a tab adds one here, not the blanks it is drawn as.
        ++length;
        if (c == kTab) ++tabs;
        if (c >= 128) ++high;
        if (c < 32 && c != kTab) ++controls;
    }
    EXPECT_EQ(lines, 91);
    EXPECT_EQ(tabs, 21);
    EXPECT_EQ(high, 513);
    EXPECT_EQ(controls, 0) << "no style codes and no link markers";
    EXPECT_EQ(longest, 77);
    // The rest of the area must be blank; the assertion ends the test at the first other byte
    // instead of reporting thousands.
    for (long p = 4938; p <= kTextAreaSize; ++p) ASSERT_EQ(TextAt(p), ' ') << p;
    const DocumentBlock& block = Block();
    EXPECT_EQ(block.PrintAllowed, 0);
    EXPECT_EQ(block.FileAllowed, 0);
    EXPECT_EQ(block.EpsonCodes, 1);
    EXPECT_EQ(block.StyleToFile, 1);
    EXPECT_EQ(block.LeftMargin, 0);
    EXPECT_EQ(block.SavedColours[0], 79);
    EXPECT_EQ(block.SavedColours[1], 15);
    EXPECT_EQ(block.SavedColours[2], 14);
}

}  // namespace

}  // namespace selfdoc
