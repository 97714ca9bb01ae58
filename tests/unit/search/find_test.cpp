#include <gtest/gtest.h>

#include <random>

#include "console/console.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

using namespace keys;

constexpr uint8_t kFoundColour = 26;       // light green on blue
constexpr uint8_t kFoundMonochrome = 112;  // black on light grey

// The keys of F, the text and Enter.
std::vector<int> Find(const std::string& text) {
    // Find("ab") gives F, a, b, Enter. The loop goes through unsigned char so that codes from 128
    // up stay positive key values.
    std::vector<int> keys = {'F'};
    for (unsigned char c : text) keys.push_back(c);
    keys.push_back(kEnter);
    return keys;
}

struct Highlight {
    int row = 0, col = 0;  // of the first highlighted cell; 0 when there is none
    std::string text;      // the highlighted cells, in screen order
    int rows = 0;          // how many rows hold highlighted cells
};

// Looks at rows 2 to rows - 1, leaving out the top row and the status row. Cells of another colour
// are skipped, so text joins highlighted cells even when something stands between them; the
// attribute asked for must be one the plain page does not use.
Highlight FindHighlight(const VirtualPc& pc, uint8_t attr) {
    Highlight found;
    for (int row = 2; row < pc.rows; ++row) {
        bool on_row = false;
        for (int col = 1; col <= 80; ++col) {
            if (pc.At(col, row).attr != attr) continue;
            // Row 0 can mean "none yet" because the scan starts at row 2. The assignment happens
            // once, at the first hit, before any text or row count is gathered.
            if (found.row == 0) found = {row, col, "", 0};
            found.text += char(pc.At(col, row).ch);
            on_row = true;
        }
        found.rows += on_row;
    }
    return found;
}

class FindTest : public testing::Test {
protected:
    // The document has to be in the block before the reader starts, and the host is attached after
    // the new machine is assigned, as the assignment replaces the whole object. Only the messages
    // are cleared between runs, so NotFoundShown speaks of the latest run while watch.screens is
    // not reset.
    RunResult Run(const BlockContents& doc, const std::vector<int>& keys,
                  AdapterKind kind = AdapterKind::Vga, int rows = 25) {
        block.Load(doc);
        pc = VirtualPc(kind, rows);
        watch.messages.clear();
        pc.host = &watch;
        return RunWithKeys(pc, {}, keys);
    }
    RunResult Run(const std::string& text, const std::vector<int>& keys) {
        return Run(BlockContents{text}, keys);
    }
    int TopLine() const {
        const std::string row = pc.RowText(2);
        return row.rfind("Line ", 0) == 0 ? std::stoi(row.substr(5)) : 0;
    }
    // True if any timed message of the latest run began with the text at column 1. The screen
    // itself cannot tell, since the status row is drawn again after the message.
    bool NotFoundShown() const {
        for (const std::string& row : watch.messages)
            if (row.rfind("    NOT FOUND   ", 0) == 0) return true;
        return false;
    }
    BlockSwap block;
    VirtualPc pc;
    StrokeKeyboard watch{{}};  // no strokes: every key is typed ahead; keeps each message
};

TEST_F(FindTest, WhatIsFoundAndWhereItIsHighlighted) {
    const struct {
        const char* name;
        std::string body;
        const char* find;
        int row, col;       // row 0: not found
        const char* shown;  // the highlighted cells
        uint8_t margin = 0;
    } kCases[] = {
        // clang-format off
        {"a..z and A..Z match each other", "Hello World" + kCR, "wORLD", 2, 7, "World"},
        {"the first characters of the body", "Hello World" + kCR, "Hel", 2, 1, "Hel"},
        {"no backtracking: ab is not found in aab", "xaab" + kCR, "ab", 0, 0, ""},
        {"no backtracking: aab is not found in aaab", "aaab" + kCR, "aab", 0, 0, ""},
        {"ab is found in xab", "xab" + kCR, "ab", 2, 2, "ab"},
        {"ab is found in a ab", "a ab" + kCR, "ab", 2, 3, "ab"},
        {"a style code inside a word neither matches nor breaks it", "zoo ba\x10r baz" + kCR, "bar", 2, 5, "bar"},
        {"a style code is highlighted over without a gap", "\x10x\x11y\x10z" + kCR, "xyz", 2, 1, "xyz"},
        {"hidden digits of a link are never found", Link("see 1", 42) + " here" + kCR, "42", 0, 0, ""},
        {"text on both sides of a link's hidden part is found", Link("see 1", 42) + " here" + kCR, "1 here", 2, 5, "1 here"},
        {"text after a link stands where the renderer drew it", Link("a", 1234) + " word" + kCR, "word", 2, 3, "word"},
        {"tabs count 8 columns and the margin its width", "\tab\tcd" + kCR, "cd", 2, 22, "cd", 3},
        {"one character at a line's start after the margin", "x" + kCR + "yz" + kCR, "y", 3, 6, "y", 5},
        {"never across a line end", "ab" + kCR + "cd" + kCR, "abcd", 0, 0, ""},
        {"never across a TAB", "ab\tcd" + kCR, "ab cd", 0, 0, ""},
        {"a blank does not match a TAB", "ab\tcd" + kCR, "b c", 0, 0, ""},
        {"characters from 126 up break a match", "ab~cd \x82" "ef" + kCR, "b", 2, 2, "b"},
        {"the closing byte is never compared", "ab", "b ", 0, 0, ""},
        {"an unterminated last line: its last byte is found but, never drawn, not highlighted", "hello" + kCR + "abc", "bc", 3, 2, "b"},
        {"the header line is never searched", "#Title word" + kCR + "body" + kCR, "word", 0, 0, ""},
        {"the body under a header line is", "#Title word" + kCR + "a word" + kCR, "word", 2, 3, "word"},
        {"highlight cut at column 80", std::string(78, '.') + "needle" + kCR + "next" + kCR, "needle", 2, 79, "ne"},
        {"found past column 80: nothing is drawn", std::string(80, '.') + "needle" + kCR, "needle", 2, 0, ""},
        // A marker followed by a style code before its digits: the renderer shows the digits, the
        // find passes over them, and the highlight still covers the found word.
        {"a link with a style code before its digits", "a\x0F\x10" "12 word" + kCR, "word", 2, 5, "word"},
        {"such a link inside the found text", "ab\x0F\x10" "12cd" + kCR, "abcd", 2, 1, "abcd"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        BlockContents doc{c.body};
        doc.left_margin = c.margin;
        Run(doc, Find(c.find));
        const Highlight found = FindHighlight(pc, kFoundColour);
        if (c.row == 0 || std::string(c.shown).empty()) {
            EXPECT_EQ(found.row, 0) << c.name << ": nothing highlighted, found " << found.text;
            EXPECT_EQ(NotFoundShown(), c.row == 0) << c.name;
            continue;
        }
        EXPECT_FALSE(NotFoundShown()) << c.name;
        EXPECT_EQ(found.row, c.row) << c.name;
        EXPECT_EQ(found.col, c.col) << c.name;
        EXPECT_EQ(found.text, c.shown) << c.name;
        EXPECT_EQ(found.rows, 1) << c.name << ": the highlight stays on the found line's row";
    }
}

TEST_F(FindTest, FoundLineStandsOnItsRowOrOnRow12) {
    const struct {
        const char* name;
        int lines;
        const char* find;
        int top, row;
    } kCases[] = {
        {"line 1", 100, "Line 1", 1, 2},
        {"line 10", 100, "Line 10", 1, 11},
        {"line 11", 100, "Line 11", 1, 12},
        {"line 50", 100, "Line 50", 40, 12},
        {"the last line", 100, "Line 100", 90, 12},
    };
    for (const auto& c : kCases) {
        Run(NumberedLines(c.lines), Find(c.find));
        const Highlight found = FindHighlight(pc, kFoundColour);
        EXPECT_EQ(TopLine(), c.top) << c.name;
        EXPECT_EQ(found.row, c.row) << c.name;
        EXPECT_EQ(found.col, 1) << c.name;
        EXPECT_EQ(found.text, c.find) << c.name;
        EXPECT_EQ(pc.RowText(found.row).substr(0, strlen(c.find)), c.find) << c.name;
        EXPECT_EQ(ShownLineNumber(pc), c.top + 22) << c.name;
    }
    // Near the end the rows below the last line stay blank.
    Run(NumberedLines(100), Find("Line 100"));
    for (int row = 13; row <= 24; ++row) EXPECT_EQ(pc.RowText(row), std::string(80, ' ')) << row;
    EXPECT_EQ(pc.RowText(25).substr(0, 7), " End   ");
    // The first seven columns hold the end mark, so the comparison with the usual status text
    // starts at column 8.
    EXPECT_EQ(pc.RowText(25).substr(7, 65), StatusText().substr(7, 65)) << "the status row is back";
}

// With 8 rows the body is rows 2 to 7 and there is no row 12 to put the line on.
TEST_F(FindTest, OnAShortScreenTheFoundLineIsOnTheLastBodyRow) {
    block.Load(NumberedLines(100));
    pc = VirtualPc(AdapterKind::Vga, 8);
    RunWithKeys(pc, {}, Find("Line 40"));
    const Highlight found = FindHighlight(pc, kFoundColour);
    EXPECT_EQ(found.row, 7);
    EXPECT_EQ(found.text, "Line 40");
    EXPECT_EQ(pc.RowText(7).substr(0, 7), "Line 40");
    EXPECT_EQ(pc.RowText(8).substr(17, 18), "<F>ind, <R>epeat, ")
        << "the status row keeps its place";
}

// A block whose style-code set holds a letter: the find matches that letter, the page draws it
// in no column, so the highlight reaches back to the TAB before the word. The TAB's cells are
// blanks on the page and stay blanks in the highlight.
TEST_F(FindTest, TheHighlightKeepsThePagesCellsWhereTheCharacterSetsAreUnusual) {
    DocumentBlock doc = BlockSwap::BoundBlock(BlockContents{"x\tab" + kCR});
    // The set has one bit per character code: b is 98, so this sets bit 2 of byte 12 and leaves
    // the other style codes as they were.
    doc.StyleCodes['b' / 8] |= uint8_t(1 << ('b' % 8));
    block.Load(doc);
    pc = VirtualPc(AdapterKind::Vga, 25);
    RunWithKeys(pc, {}, Find("ab"));
    const Highlight found = FindHighlight(pc, kFoundColour);
    EXPECT_EQ(found.row, 2);
    EXPECT_EQ(found.col, 2);
    // x is in column 1, the TAB covers 2 to 9 and a is in 10; b takes no column. The highlight is
    // therefore nine cells, 2 to 10, for a find text of two characters.
    EXPECT_EQ(found.text, std::string(8, ' ') + "a") << "the TAB's blanks, not its glyph";
    EXPECT_EQ(pc.RowText(2).substr(0, 10), "x        a");
}

// Scheme 14's body text is light green on blue, the found text's usual colours: there the found
// text is black on light grey; in the schemes around it, light green on blue as ever.
TEST_F(FindTest, TheFoundTextStandsOutWhereTheBodyHasTheUsualFoundColours) {
    const struct {
        const char* scheme;
        uint8_t found;
    } kCases[] = {{"13", kFoundColour}, {"14", kFoundMonochrome}, {"15", kFoundColour}};
    for (const auto& c : kCases) {
        block.Load(BlockContents{"Hello World" + kCR});
        pc = VirtualPc(AdapterKind::Vga, 25);
        RunWithKeys(pc, {c.scheme}, Find("world"));
        const Highlight found = FindHighlight(pc, c.found);
        EXPECT_EQ(found.row, 2) << "scheme " << c.scheme;
        EXPECT_EQ(found.col, 7) << "scheme " << c.scheme;
        EXPECT_EQ(found.text, "World") << "scheme " << c.scheme;
    }
}

TEST_F(FindTest, MonochromeHighlightIsBlackOnLightGrey) {
    // The adapter kind decides the attribute, so looking for kFoundColour here would find nothing.
    Run(BlockContents{"Hello World" + kCR}, Find("world"), AdapterKind::Monochrome);
    const Highlight found = FindHighlight(pc, kFoundMonochrome);
    EXPECT_EQ(found.row, 2);
    EXPECT_EQ(found.col, 7);
    EXPECT_EQ(found.text, "World");
}

TEST_F(FindTest, RepeatStepsThroughTheOccurrences) {
    // "Line 5" stands on line 5 and at the start of lines 50..59. A command that does nothing
    // leaves the last highlight standing.
    const std::vector<int> R = {'R'};
    const struct {
        const char* name;
        std::vector<int> keys;
        int top, row;  // row 0: nothing highlighted
        const char* shown;
        bool not_found;
    } kCases[] = {
        // clang-format off
        {"F finds the first", Find("line 5"), 1, 6, "Line 5", false},
        {"R finds the next", Find("line 5") + R, 40, 12, "Line 5", false},
        {"r in lower case too", Find("line 5") + std::vector<int>{'r', 'r'}, 41, 12, "Line 5", false},
        {"after the last, R reports and the page stays", Find("line 59") + R, 49, 12, "Line 59", true},
        {"R before any F does nothing", R, 1, 0, "", false},
        {"F ended with Esc does not search", {'F', 'L', kEsc}, 1, 0, "", false},
        {"R after a find left with Esc does nothing", Find("line 5") + std::vector<int>{'F', 'x', kEsc, 'R'}, 1, 6, "Line 5", false},
        {"a later Enter makes R work again", Find("line 5") + std::vector<int>{'F', kEsc, 'F', kEnter, 'R'}, 40, 12, "Line 5", false},
        {"F on an empty field does nothing; R neither", {'F', kEnter, 'R'}, 1, 0, "", false},
        {"R after a one-letter find at the body's first position goes on after it", Find("l") + R, 1, 3, "L", false},
        {"F starts over from the body's start", Find("line 5") + std::vector<int>{'R', 'F', kEnter}, 1, 6, "Line 5", false},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(NumberedLines(60), c.keys);
        const Highlight found = FindHighlight(pc, kFoundColour);
        EXPECT_EQ(TopLine(), c.top) << c.name;
        EXPECT_EQ(found.row, c.row) << c.name;
        EXPECT_EQ(found.text, c.shown) << c.name;
        EXPECT_EQ(NotFoundShown(), c.not_found) << c.name;
    }
}

// A failed find still leaves R armed, unlike an R with no find before it. Its search must then
// start at the body and not at the header, which holds the word.
TEST_F(FindTest, RepeatBeforeAnySuccessfulFindNeverSearchesTheHeaderLine) {
    Run(BlockContents{"#Title word" + kCR + NumberedLines(30)},
        Find("word") + std::vector<int>{'R'});
    // The count matters: NotFoundShown alone would be true even if R had done nothing.
    EXPECT_EQ(watch.messages.size(), 2u) << "F and R both report NOT FOUND";
    EXPECT_TRUE(NotFoundShown());
    EXPECT_EQ(FindHighlight(pc, kFoundColour).row, 0);
    EXPECT_EQ(TopLine(), 1);
}

TEST_F(FindTest, NotFoundLeavesThePageAndShowsTheMessageForTwoSeconds) {
    Run(NumberedLines(100), std::vector<int>{kPgDn} + Find("nowhere"));
    EXPECT_EQ(TopLine(), 23);
    ASSERT_EQ(watch.messages.size(), 1u);
    EXPECT_EQ(watch.messages[0].substr(0, 16), "    NOT FOUND   ");
    // The clock counts from the start of the run, so the message must account for all the time
    // that passed.
    EXPECT_EQ(pc.clock_ms, 2000u);
    EXPECT_EQ(pc.RowText(25).substr(17, 18), "<F>ind, <R>epeat, ");
    EXPECT_EQ(FindHighlight(pc, kFoundColour).row, 0);
}

TEST_F(FindTest, ThePromptAndTheFieldOnTheStatusRow) {
    // The screen while the field waits for its first key, with the previous find text proposed.
    StrokeKeyboard strokes({Find("Line 2"), {'F'}});
    block.Load(NumberedLines(30));
    pc = VirtualPc(AdapterKind::Vga, 25);
    pc.host = &strokes;
    RunWithKeys(pc, {}, {});
    ASSERT_EQ(strokes.screens.size(), 3u);
    const std::vector<Cell>& screen = strokes.screens[2];
    // Row 25 starts at cell 24 * 80, and col counts from 1.
    const auto cell = [&](int col) { return screen[24 * 80 + col - 1]; };
    std::string text, attrs;
    for (int col = 1; col <= 80; ++col) {
        text += char(cell(col).ch);
        attrs += char(cell(col).attr);
    }
    EXPECT_EQ(text.substr(0, 34), "Find: Line 2" + std::string(22, ' '));
    EXPECT_EQ(attrs.substr(0, 6), std::string(6, char(30)));
    EXPECT_EQ(attrs.substr(6, 28), std::string(28, char(31)));
    EXPECT_EQ(text.substr(34), StatusText().substr(34, 41) + "  23 ")
        << "the rest of the status row stays";
    EXPECT_EQ(pc.cursor_col, 13);
    // A cursor whose top scan line is below its bottom one is not displayed.
    EXPECT_LE(pc.cursor_top, pc.cursor_bottom) << "the cursor is shown while the field is open";
}

}  // namespace

namespace {

// Random lines of letters, blanks, tabs, style codes, digits and links of both forms (marker then
// digits, and marker then a style code then digits). Whatever is found, the highlight must lie
// exactly on the characters the page shows there, and read as the find text.
TEST_F(FindTest, HighlightLiesOnTheDrawnCharactersOfRandomLines) {
    // The seed is fixed and the numbers are taken with %, not through a standard distribution,
    // whose results differ between libraries, so a failing round number names the same document on
    // every platform.
    std::mt19937 random(20261222);
    // Repeated use of these few pieces makes matches frequent. The literal with digits after a
    // code is split in two because a hex escape would otherwise take the digits in as well.
    const std::vector<std::string> pieces = {"a",
                                             "b",
                                             "A",
                                             "B",
                                             " ",
                                             "\t",
                                             "\x10",
                                             "\x11",
                                             "1",
                                             "2",
                                             Link("", 12),
                                             "\x0F\x10"
                                             "34",
                                             Link("", 5) + "\x11"};
    const std::string find_letters = "abAB12 ";
    int highlighted_runs = 0;
    for (int round = 0; round < 300; ++round) {
        std::string text;
        for (int line = 0; line < 30; ++line) {
            const int length = int(random() % 14);
            for (int i = 0; i < length; ++i) text += pieces[random() % pieces.size()];
            text += kCR;
        }
        std::string find;
        for (int i = 0, n = 1 + int(random() % 3); i < n; ++i)
            find += find_letters[random() % find_letters.size()];
        // z is not among the find letters, so no match begins at the body's first character.
        BlockContents doc{"z" + text};
        // Margins go up to 69, so that some lines run past column 80 and cut the highlight or hide
        // it altogether.
        doc.left_margin = uint8_t(random() % 70);
        DocumentBlock bound = BlockSwap::BoundBlock(doc);
        // In half the documents the style codes 16 and 17 count as digits too: the page, the find
        // and the highlight must still agree on what each character is.
        if (round % 2 == 1) {
            // Codes 16 and 17 are bits 0 and 1 of byte 2 in the set.
            for (uint8_t c : {uint8_t(16), uint8_t(17)})
                bound.Digits[c / 8] |= uint8_t(1u << (c % 8));
        }
        block.Load(bound);
        // The find, then F1 and a blank to come back to the page. screens[1] is the page right
        // after the find, and the fourth screen, also left in pc.video, is the page after the
        // return.
        StrokeKeyboard strokes({Find(find), {kF1}, {' '}});
        pc = VirtualPc(AdapterKind::Vga, 25);
        pc.host = &strokes;
        RunWithKeys(pc, {}, {});
        ASSERT_EQ(strokes.screens.size(), 4u);
        const std::vector<Cell>& found = strokes.screens[1];
        const std::vector<Cell>& page =
            pc.video;  // the same page drawn again without the highlight
        std::string shown;
        // Body rows 2 to 24 only; the top row and the status row are not compared.
        for (size_t i = 80; i < 24 * 80; ++i) {
            if (found[i].attr != kFoundColour) {
                EXPECT_EQ(found[i], page[i])
                    << "round " << round << ": only highlighted cells differ";
                continue;
            }
            // Highlighting may change a cell's colour but not its character.
            EXPECT_EQ(found[i].ch, page[i].ch)
                << "round " << round << " find '" << find << "' cell " << i;
            shown += char(found[i].ch);
        }
        // Either there was no match or it lies beyond column 80; such rounds have only checked
        // that the page is unchanged.
        if (shown.empty()) continue;
        ++highlighted_runs;
        std::string upper = shown, wanted = find;
        for (char& c : upper) c = char(UpperCaseChar(uint8_t(c)));
        for (char& c : wanted) c = char(UpperCaseChar(uint8_t(c)));
        // Equal length means the whole find text must be readable, ignoring case. Otherwise the
        // highlight has to be a beginning of it, as when "ab1" is cut to "ab". A highlight that is
        // too long fails here too, because substr then returns all of wanted, which cannot equal
        // the longer text.
        if (shown.size() == find.size())
            EXPECT_EQ(upper, wanted) << "round " << round;
        else
            EXPECT_EQ(wanted.substr(0, shown.size()), upper)
                << "round " << round << ": cut at column 80";
    }
    // Without this the test would pass even if no round ever highlighted anything.
    EXPECT_GT(highlighted_runs, 100) << "the random documents must exercise the highlight";
}

}  // namespace

}  // namespace selfdoc
