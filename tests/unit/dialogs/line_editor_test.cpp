/*
 * Drives a one-line input field with scripted keys on an in-memory PC, then checks the text and
 * outcome it returns, where the cursor ends up and what row 25 shows. StartOver sets up the
 * machine, colours and covered row before a test, and the key table calls it again for each case,
 * because the insert mode outlives an edit. Run queues its keys, calls EditLine and gathers the
 * results in an Edit. Where the cursor matters between keys, CursorWatch supplies them through the
 * host hook instead, and Run gets an empty list.
 */
#include <gtest/gtest.h>

#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

using namespace keys;

// Hands its keys over one at a time and notes, before each, where the cursor stands and
// whether it is shown.
struct CursorWatch : PcHost {
    struct Sight {
        int col, row;
        bool shown;
    };
    std::vector<int> keys;
    std::vector<Sight> sights;
    // The sight is taken before its key is queued, so sights[i] is the screen state in which
    // keys[i] was awaited. The number of sights doubles as the index of the next key. With no
    // scripted keys left it adds nothing and just reports whether the queue holds one.
    bool FetchKeys(VirtualPc& pc, int) override {
        if (pc.keyboard.empty() && sights.size() < keys.size()) {
            // A cursor whose first scan line lies below its last one counts as hidden, hence top
            // <= bottom for shown.
            sights.push_back({pc.cursor_col, pc.cursor_row, pc.cursor_top <= pc.cursor_bottom});
            // The sight is already in the list, so the index is one less than the size: the first
            // key sees size 1 and takes keys[0].
            pc.PushKey(keys[sights.size() - 1]);
        }
        return !pc.keyboard.empty();
    }
};

class LineEditorTest : public testing::Test {
protected:
    // The adapter is a parameter so that a derived fixture can run the same set-up on another one;
    // the 25 rows make row 25 the bottom row.
    explicit LineEditorTest(AdapterKind kind = AdapterKind::Vga) : pc(kind, 25) {}

    void SetUp() override { StartOver(); }

    // The program's values and the screen as before a field opens; each case of a table starts
    // from it.
    void StartOver() {
        // While watch.keys is empty this host adds no keys, and the edit sees just those that Run
        // queued.
        pc.host = &watch;
        ResetProgramState();
        SetMachine(&pc);
        InitConsole({});
        DetectAdapter();
        SetUpCursor();
        // Starting hidden means that a cursor seen as shown must have been switched on by the
        // edit.
        CursorOff();
        // Differs from 31, the attribute of the field, so a colour left over from the field would
        // be noticed.
        NormalColour = 7;
        // Something to cover, so that the field's own cells can be told apart.
        FastWrite(1, 25, 79, std::string(80, '#'));
    }

    struct Edit {
        std::string text;
        // 1 after Enter, 0 after Esc.
        uint16_t outcome;
        int cursor_index;   // 1-based position of the cursor in the field after the last key
        std::string field;  // the field's cells on screen
    };

    // All keys are queued before the editor starts. They have to end in Enter or Esc, here or in
    // watch.keys, since no other key ends the edit.
    Edit Run(const std::string& proposal, uint8_t width, const std::vector<int>& keys,
             uint8_t column = 7) {
        for (int key : keys) pc.PushKey(key);
        // Neither of the two real outcomes, so an edit that left it unset would fail the
        // comparison.
        uint16_t outcome = 99;
        Edit edit;
        edit.text = EditLine(column, 25, proposal, width, outcome);
        edit.outcome = outcome;
        // Screen columns count from 1. With the field at column 7 and the cursor at column 14, the
        // index is 14 - 7 + 1 = 8, one past the seven letters of OUTFILE.
        edit.cursor_index = pc.cursor_col - column + 1;
        // The row string counts from 0, so column 7 is found at index 6.
        edit.field = pc.RowText(25).substr(column - 1, width);
        return edit;
    }

    VirtualPc pc;
    CursorWatch watch;
};

// The text must not be longer than the width: the subtraction is unsigned and would wrap to a huge
// count.
std::string Padded(const std::string& text, size_t width) {
    return text + std::string(width - text.size(), ' ');
}

// The expected cursor index is one past the text while there is room, but stays on the last cell
// of a full field. That explains the full-field overwrite case: in 12345 the cursor starts on 5,
// Left moves it to 4, x replaces the 4 and the cursor returns to 5, giving 123x5.
TEST_F(LineEditorTest, KeySequences) {
    const struct {
        const char* name;
        const char* proposal;
        uint8_t width;
        std::vector<int> keys;
        const char* text;
        uint16_t outcome;
        int cursor_index;
        // Kept apart from the returned text because the two differ after Esc: the proposal comes
        // back while the cells still show the edit.
        const char* shown;
    } kCases[] = {
        // clang-format off
        {"Enter keeps the proposal", "OUTFILE", 28, {kEnter}, "OUTFILE", 1, 8, "OUTFILE"},
        {"a typed first key replaces the proposal", "OUTFILE", 28, {'x', kEnter}, "x", 1, 2, "x"},
        {"Right first, then typing appends", "OUTFILE", 28, {kRight, 'x', kEnter}, "OUTFILEx", 1, 9, "OUTFILEx"},
        {"End first, then typing appends", "OUTFILE", 28, {kEnd, 'x', kEnter}, "OUTFILEx", 1, 9, "OUTFILEx"},
        {"Home first, then typing inserts at the front", "OUTFILE", 28, {kHome, 'x', kEnter}, "xOUTFILE", 1, 2, "xOUTFILE"},
        {"Backspace first edits the proposal", "OUTFILE", 28, {kBackspace, kEnter}, "OUTFIL", 1, 7, "OUTFIL"},
        {"Del first at the end removes nothing", "OUTFILE", 28, {kDel, kEnter}, "OUTFILE", 1, 8, "OUTFILE"},
        {"Left then Del removes the last character", "OUTFILE", 28, {kLeft, kDel, kEnter}, "OUTFIL", 1, 7, "OUTFIL"},
        {"Backspace removes the character before the cursor", "OUTFILE", 28, {kLeft, kLeft, kBackspace, kEnter}, "OUTFLE", 1, 5, "OUTFLE"},
        {"Backspace at the first position does nothing", "OUTFILE", 28, {kHome, kBackspace, kEnter}, "OUTFILE", 1, 1, "OUTFILE"},
        {"Left at the first position does nothing", "ab", 28, {kHome, kLeft, kEnter}, "ab", 1, 1, "ab"},
        {"Right stops one past the last character", "ab", 28, {kHome, kRight, kRight, kRight, kEnter}, "ab", 1, 3, "ab"},
        {"Right on an empty field does nothing", "", 28, {kRight, kEnter}, "", 1, 1, ""},
        {"Enter on an empty field returns it empty", "", 28, {kEnter}, "", 1, 1, ""},
        {"Esc returns the proposal; the field keeps the edit", "OUTFILE", 28, {'a', 'b', kEsc}, "OUTFILE", 0, 3, "ab"},
        {"insert mode ignores a character typed into a full field", "12345", 5, {kLeft, 'x', kEnter}, "12345", 1, 4, "12345"},
        {"overwrite mode replaces in a full field", "12345", 5, {kIns, kLeft, 'x', kEnter}, "123x5", 1, 5, "123x5"},
        {"a full proposal starts with the cursor on its last character", "12345", 5, {kRight, kEnter}, "12345", 1, 5, "12345"},
        {"End in a full field stands on the last character", "12345", 5, {kHome, kEnd, kEnter}, "12345", 1, 5, "12345"},
        {"insert: the last column takes a character, the cursor stays", "", 3, {'a', 'b', 'c', 'd', kEnter}, "abc", 1, 3, "abc"},
        {"overwrite: the last column is overwritten again", "", 3, {kIns, 'a', 'b', 'c', 'd', kEnter}, "abd", 1, 3, "abd"},
        {"overwrite in the middle replaces and moves on", "abcd", 28, {kIns, kHome, 'x', 'y', kEnter}, "xycd", 1, 3, "xycd"},
        {"a tilde, TAB, DEL and high characters cannot be typed", "", 28, {'~', 9, 127, 128, 200, 255, 'a', '}', kEnter}, "a}", 1, 3, "a}"},
        {"an untypable first key does not clear the proposal", "xy", 28, {'~', 'z', kEnter}, "xyz", 1, 4, "xyz"},
        {"an extended key with a letter's code is not typed", "ab", 28, {ExtendedKeyCode('q'), 'c', kEnter}, "abc", 1, 4, "abc"},
        {"other keys are ignored", "ab", 28, {kF1, kPgDn, 10, kEnter}, "ab", 1, 3, "ab"},
        {"extended keys with the codes of Enter and Esc do not end the edit",
         "ab",
         28,
         {ExtendedKeyCode(13), ExtendedKeyCode(27), 'c', kEnter},
         "abc",
         1,
         4,
         "abc"},
        {"a proposal longer than the field is cut to it", "ABCDEFGH", 5, {kEnd, kEnter}, "ABCDE", 1, 5, "ABCDE"},
        {"after Esc a proposal longer than the field comes back whole", "ABCDEFGH", 5, {kEsc}, "ABCDEFGH", 0, 5, "ABCDE"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // Also brings back insert mode, which the cases that press Ins leave switched to
        // overwrite.
        StartOver();
        const Edit edit = Run(c.proposal, c.width, c.keys);
        EXPECT_EQ(edit.text, c.text) << c.name;
        EXPECT_EQ(edit.outcome, c.outcome) << c.name;
        EXPECT_EQ(edit.cursor_index, c.cursor_index) << c.name;
        EXPECT_EQ(edit.field, Padded(c.shown, c.width)) << c.name;
        // 31 is 0x1F, white on blue. Index 6 is column 7, where Run places the field by default.
        EXPECT_EQ(pc.RowAttrs(25).substr(6, c.width), std::string(c.width, char(31))) << c.name;
        // For a field 28 wide these are the 80 - 6 - 28 = 46 cells to its right, which must still
        // hold the covering marks.
        EXPECT_EQ(pc.RowText(25).substr(6 + c.width), std::string(80 - 6 - c.width, '#'))
            << c.name << ": only the field's cells change";
    }
}

TEST_F(LineEditorTest, CursorIsShownOnTheFieldAfterEveryKeyAndHiddenAfterwards) {
    // The proposal abc leaves the cursor at column 10. Typing x replaces it (8), y follows (9),
    // Left goes to 8, Home to 7, End to 9, and Backspace leaves x with the cursor at 8. Enter is
    // the seventh key, so there are seven sights.
    watch.keys = {'x', 'y', kLeft, kHome, kEnd, kBackspace, kEnter};
    Run("abc", 10, {});
    // The column before each key: after opening, then after x, y, Left, Home, End, Backspace.
    const std::vector<int> expected = {10, 8, 9, 8, 7, 9, 8};
    // Stops here on a mismatch, since the loop indexes the sights by the expected count.
    ASSERT_EQ(watch.sights.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(watch.sights[i].col, expected[i]) << "before key " << i;
        EXPECT_EQ(watch.sights[i].row, 25) << "before key " << i;
        EXPECT_TRUE(watch.sights[i].shown) << "before key " << i;
    }
    EXPECT_GT(pc.cursor_top, pc.cursor_bottom) << "the cursor is hidden after the edit";
    EXPECT_EQ(CurrentAttr, NormalColour);
}

// The old attribute and the normal colour are set to different values, so restoring the old one
// would be caught. Esc is used here, while the test before it ends with Enter.
TEST_F(LineEditorTest, CurrentAttrEndsAsTheNormalColourNotAsItWas) {
    CurrentAttr = 0x4E;
    NormalColour = 0x1F;
    Run("", 5, {kEsc});
    EXPECT_EQ(CurrentAttr, 0x1F);
}

// StartOver is deliberately absent between the three edits, as the carried-over mode is what is
// being checked.
TEST_F(LineEditorTest, InsChangesTheModeForTheNextEditToo) {
    Run("abc", 10, {kIns, kEnter});
    EXPECT_FALSE(InsertMode);
    // Overwriting turns the a into x and gives xbc; in insert mode the same keys would give xabc.
    const Edit second = Run("abc", 10, {kHome, 'x', kEnter}, 15);
    EXPECT_EQ(second.text, "xbc") << "overwrite mode carried over";
    Run("", 10, {kIns, kEsc});
    EXPECT_TRUE(InsertMode) << "Ins toggles back, also in an edit left with Esc";
}

// Reuses the whole set-up with a monochrome adapter; the base constructor passes the kind on to
// the machine before SetUp detects it.
class MonochromeLineEditorTest : public LineEditorTest {
protected:
    MonochromeLineEditorTest() : LineEditorTest(AdapterKind::Monochrome) {}
};

// The same attribute 31 is expected as on VGA, so the field's colour must not depend on the
// detected adapter.
TEST_F(MonochromeLineEditorTest, TheFieldIsWhiteOnBlueOnEveryAdapter) {
    watch.keys = {kEnter};
    const Edit edit = Run("abc", 8, {});
    EXPECT_EQ(edit.field, "abc     ");
    EXPECT_EQ(pc.RowAttrs(25).substr(6, 8), std::string(8, char(31)));
    ASSERT_EQ(watch.sights.size(), 1u);
    EXPECT_TRUE(watch.sights[0].shown);
}

}  // namespace

}  // namespace selfdoc
