/*
 * Runs the yes/no question and the help box on a simulated PC and compares the character cells
 * they leave in its video memory. A scripted keyboard is the machine's host: when the program
 * waits, it hands over one stroke, which may hold several keys, and keeps a copy of the screen. So
 * screens[n] is what stood there before stroke n, and a run that uses up its strokes leaves one
 * screen more than there were strokes. The question is called directly, the help box through the
 * whole reader.
 */
#include <gtest/gtest.h>

#include <map>

#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "dialogs/help_box.h"
#include "dialogs/yes_no.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

using namespace keys;

// Row and columns count from 1 on an 80-column screen, so row 25 starts at cell 24 * 80 = 1920.
// Attributes are dropped.
std::string RowOf(const std::vector<Cell>& screen, int row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += char(screen[(row - 1) * 80 + col - 1].ch);
    return text;
}

class YesNoTest : public testing::Test {
protected:
    // Asks on a fresh machine, so a test may call this repeatedly. If the strokes run out while
    // the question still waits, KeyboardExhausted ends the call, which is how a key that is no
    // answer shows.
    void Ask(const std::vector<std::vector<int>>& strokes,
             const char* question = "Pause after each page") {
        keyboard = std::make_unique<StrokeKeyboard>(strokes);
        pc = VirtualPc(AdapterKind::Vga, 25);
        // Must follow the assignment above, which replaces the whole machine and its host pointer
        // with it.
        pc.host = keyboard.get();
        ResetProgramState();
        SetMachine(&pc);
        InitConsole({});
        DetectAdapter();
        // Fills the status row with a known character and attribute, so that cells the question
        // leaves alone can be told from those it writes.
        FastWrite(1, 25, 79, std::string(80, '#'));
        try {
            answer = AskYesNo(question);
            answered = true;
        } catch (const KeyboardExhausted&) {
            // The answer keeps its value from an earlier call here, so it means something only
            // when answered is true.
            answered = false;
        }
    }
    BlockSwap block;
    VirtualPc pc;
    std::unique_ptr<StrokeKeyboard> keyboard;
    bool answered = false, answer = false;
};

TEST_F(YesNoTest, AnswersAndIgnoredKeys) {
    // Extended keys are judged by their second code as if it were a letter: 89 is 'Y', 121 is 'y'
    // and 110 is 'n', while 81 is 'Q' and answers nothing.
    const struct {
        const char* name;
        std::vector<int> keys;
        bool answered, answer;
    } kCases[] = {
        {"Y", {'Y'}, true, true},
        {"lower-case y", {'y'}, true, true},
        {"N", {'N'}, true, false},
        {"lower-case n", {'n'}, true, false},
        {"Esc does not cancel", {kEsc}, false, false},
        {"Enter, blanks and other letters wait on", {kEnter, ' ', 'x', 'Z'}, false, false},
        {"keys before the answer are ignored", {kEsc, 'q', kEnter, 'n'}, true, false},
        {"Shift-F6 (second code 89) answers yes", {ExtendedKeyCode(89)}, true, true},
        {"Alt-2 (second code 121) answers yes", {Alt(2)}, true, true},
        {"Alt-F7 (second code 110) answers no", {ExtendedKeyCode(110)}, true, false},
        {"PgDn (second code 81) waits on", {kPgDn}, false, false},
    };
    for (const auto& c : kCases) {
        std::vector<std::vector<int>> strokes;
        // One key to a stroke, so the next key comes only once the question has waited again.
        for (int key : c.keys) strokes.push_back({key});
        Ask(strokes);
        EXPECT_EQ(answered, c.answered) << c.name;
        if (c.answered) {
            EXPECT_EQ(answer, c.answer) << c.name;
        }
    }
}

TEST_F(YesNoTest, QuestionIsWrittenOverTheStatusRowAndTheRowRedrawnAfter) {
    Ask({{'x'}, {'y'}}, "File already exists.  Overwrite");
    ASSERT_TRUE(answered);
    ASSERT_GE(keyboard->screens.size(), 1u);
    const std::string shown = RowOf(keyboard->screens[0], 25);
    const std::string asked = "File already exists.  Overwrite ? (Y/N) ";
    EXPECT_EQ(shown.substr(0, asked.size()), asked);
    EXPECT_EQ(shown.substr(asked.size()), std::string(80 - asked.size(), '#'))
        << "the rest of the row stays";
    // The question takes 40 cells: columns 1 to 40 have its own attribute, and column 41, index 24
    // * 80 + 40, still has the filler's 79.
    for (size_t col = 1; col <= asked.size(); ++col)
        EXPECT_EQ(keyboard->screens[0][24 * 80 + col - 1].attr, 30) << col;
    EXPECT_EQ(keyboard->screens[0][24 * 80 + asked.size()].attr, 79);
    EXPECT_EQ(pc.RowText(25).substr(0, 79), StatusText()) << "ShowStatusBar after the answer";
}

// The help box as it must look: texts, box and shadow over the page that was on screen.
class HelpBoxTest : public testing::Test {
protected:
    // Runs the reader, presses F1 after the given keys and then the closing stroke.
    void Run(const BlockContents& doc, std::vector<std::vector<int>> strokes,
             AdapterKind kind = AdapterKind::Vga, int rows = 25) {
        block.Load(doc);
        keyboard = std::make_unique<StrokeKeyboard>(std::move(strokes));
        pc = VirtualPc(kind, rows);
        // The machine holds a plain pointer; the fixture owns the keyboard, so its screens can
        // still be read after the run.
        pc.host = keyboard.get();
        result = RunWithKeys(pc, {}, {});
    }

    // What the box puts over `page`: the cells it writes and their attributes.
    static std::vector<Cell> ExpectedBox(std::vector<Cell> page, bool colour, bool picks,
                                         const std::string& print_text) {
        // On monochrome the box and title attributes are each 16 lower (31 to 15, 30 to 14); the
        // shadow's is the same on both.
        const uint8_t box = colour ? 31 : 15, title = colour ? 30 : 14, shadow = 112;
        // Writes without clipping, so the page passed in must have at least 23 rows of 80 columns.
        const auto put = [&](int col, int row, uint8_t attr, const std::string& text) {
            for (size_t i = 0; i < text.size(); ++i)
                page[(row - 1) * 80 + col - 1 + i] = Cell{uint8_t(text[i]), attr};
        };
        // The blank interior, columns 15 to 64, goes down first because the texts below overwrite
        // it. The shadow lies one column to the left and one row below: column 14, then row 23
        // from column 14 to 63.
        for (int row = 3; row <= 22; ++row) put(15, row, box, std::string(50, ' '));
        for (int row = 4; row <= 22; ++row) put(14, row, shadow, "\xB2");
        put(14, 23, shadow, std::string(50, '\xB2'));
        put(36, 4, title, "- Help -");
        put(18, 5, title, std::string(43, ' '));
        put(22, 6, title, "           Orrin Pagewares          ");
        put(20, 8, box, "<P>rint : " + print_text);
        put(20, 10, box, "<F>ind  : find text within the document");
        put(20, 12, box, "<R>epeat: repeat last find operation");
        if (picks) {
            put(20, 14, box, "Alt-0   : move to main menu");
            put(20, 16, box, "Alt-1 .. Alt-9 : move directly to main");
            put(37, 17, box, "menu picks");
        } else {
            put(20, 14, box, "Home    : go to start of document");
            put(20, 16, box, "End     : go to end of document");
        }
        put(19, 19, box, "Colors: run program with parameter of 0..18");
        put(31, 20, box, "for different colors");
        put(26, 22, title, "- Press any key to exit help -");
        return page;
    }

    static void ExpectSameScreen(const std::vector<Cell>& actual, const std::vector<Cell>& expected,
                                 const char* name) {
        // A failed size check returns from this helper before the loop could index past the
        // shorter screen.
        ASSERT_EQ(actual.size(), expected.size()) << name;
        int differences = 0;
        // Stops at five differences, since a box shifted by one column would otherwise report
        // hundreds of cells.
        for (size_t i = 0; i < actual.size() && differences < 5; ++i) {
            if (actual[i] == expected[i]) continue;
            ++differences;
            ADD_FAILURE() << name << ": row " << i / 80 + 1 << " column " << i % 80 + 1 << " is '"
                          << char(actual[i].ch) << "' attr " << int(actual[i].attr)
                          << ", expected '" << char(expected[i].ch) << "' attr "
                          << int(expected[i].attr);
        }
    }

    BlockSwap block;
    VirtualPc pc;
    std::unique_ptr<StrokeKeyboard> keyboard;
    RunResult result;
};

TEST_F(HelpBoxTest, CellForCell) {
    const std::string not_available = "is Not Available now   ";
    // The document's first line picks the variant: a link brings the menu lines, a leading p or f
    // the printing texts.
    const struct {
        const char* name;
        std::string text;
        AdapterKind kind;
        bool picks;
        std::string print_text;
    } kCases[] = {
        // clang-format off
        {"colour, no picks, no printing", NumberedLines(40), AdapterKind::Vga, false, not_available},
        {"monochrome", NumberedLines(40), AdapterKind::Monochrome, false, not_available},
        {"a document with menu picks", Link("Menu 1", 3) + kCR + NumberedLines(40), AdapterKind::Vga, true, not_available},
        {"printing allowed", "pTitle" + kCR + NumberedLines(40), AdapterKind::Vga, false, "print the document or the screen"},
        {"printing or a file allowed", "fTitle" + kCR + NumberedLines(40), AdapterKind::Ega, false, "send to the printer or to a file"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        Run(BlockContents{c.text}, {{kPgDn}, {kF1}, {'x'}}, c.kind);
        // Four waits: the first page, the page after PgDn, the box over it, and the page once 'x'
        // has closed the box.
        ASSERT_EQ(keyboard->screens.size(), 4u) << c.name;
        const std::vector<Cell>& page = keyboard->screens[1];
        const bool colour = c.kind != AdapterKind::Monochrome;
        ExpectSameScreen(keyboard->screens[2], ExpectedBox(page, colour, c.picks, c.print_text),
                         c.name);
        ExpectSameScreen(pc.video, page, c.name);
    }
}

TEST_F(HelpBoxTest, PrintAvailabilityTextsFitTheBox) {
    for (const char* header : {"", "p", "f"}) {
        block.Load(std::string(header) + (*header ? "T\r" : "") + "x\r");
        VirtualPc machine;
        RunWithKeys(machine, {}, {});
        // "<P>rint : " fills columns 20 to 29, so the text starts at column 30 and ends at 29 plus
        // its length; 32 characters end at column 61, within the box's last column, 64.
        const size_t end_column = 29 + PrintAvailabilityText().size();
        EXPECT_LE(end_column, 64u) << header;
    }
}

TEST_F(HelpBoxTest, TheClosingKeyAndKeysTypedAheadAreThrownAway) {
    const struct {
        const char* name;
        // All keys of a case form one stroke and are waiting together: the first closes the box,
        // and the rest must not reach the reader, where Esc would quit and End would move the
        // page.
        std::vector<int> closing;
    } kCases[] = {
        {"PgDn closes without paging", {kPgDn}},
        {"Esc closes without quitting", {kEsc}},
        {"keys typed ahead go with it", {'x', kEnd, kEsc, 'F'}},
    };
    for (const auto& c : kCases) {
        Run(BlockContents{NumberedLines(100)}, {{kDown}, {kF1}, c.closing});
        EXPECT_FALSE(result.exited) << c.name;
        ASSERT_EQ(keyboard->screens.size(), 4u) << c.name;
        ExpectSameScreen(pc.video, keyboard->screens[1], c.name);
        EXPECT_EQ(pc.RowText(2).substr(0, 7), "Line 2 ") << c.name;
        EXPECT_TRUE(pc.keyboard.empty()) << c.name;
    }
}

TEST_F(HelpBoxTest, AFindHighlightIsGoneAfterTheBox) {
    // The whole find is one stroke, so its prompt adds no screen to the count below.
    std::vector<int> find = {'F', 'L', 'i', 'n', 'e', ' ', '3', kEnter};
    Run(BlockContents{NumberedLines(40)}, {find, {kF1}, {' '}});
    ASSERT_EQ(keyboard->screens.size(), 4u);
    // The page before the box is no model here, as it may hold the highlight; the test looks for
    // the highlight's attribute instead.
    for (const Cell& cell : pc.video) EXPECT_NE(cell.attr, 26);
}

TEST_F(HelpBoxTest, OnAShortScreenTheBoxIsCutAboveTheStatusRow) {
    for (int rows : {24, 12, 3}) {
        Run(BlockContents{"#Title" + kCR + NumberedLines(40)}, {{kF1}, {'x'}}, AdapterKind::Vga,
            rows);
        ASSERT_EQ(keyboard->screens.size(), 3u) << rows;
        const std::vector<Cell>& page = keyboard->screens[0];
        // Drawn over an empty 25-row page because the full box needs 23 rows; a cell that is still
        // Cell{} is one the box does not write.
        std::vector<Cell> expected =
            ExpectedBox(std::vector<Cell>(80 * 25), true, false, "is Not Available now   ");
        // Rows past the body keep what they showed.
        for (int row = 1; row <= rows; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const size_t i = size_t((row - 1) * 80 + col - 1);
                // The body runs from row 2 to the row above the status row. With 24 rows the
                // shadow on row 23 just fits, with 12 the box stops after row 11, and with 3 only
                // row 2 is body, so nothing of the box shows.
                const bool in_body = row >= 2 && row <= rows - 1;
                const Cell want = in_body && expected[i] != Cell{} ? expected[i] : page[i];
                EXPECT_EQ(keyboard->screens[1][i], want)
                    << rows << " rows, row " << row << " column " << col;
            }
        }
        ExpectSameScreen(pc.video, page, "the page comes back");
    }
}

}  // namespace

}  // namespace selfdoc
