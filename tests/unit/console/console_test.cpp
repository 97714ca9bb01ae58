/*
 * Checks the console services against a VirtualPc, a machine in memory whose cells, keys, printer
 * and files the tests read directly. Free functions such as WriteChar and GetKey work on the
 * machine last given to SetMachine, so the fixtures set it before each test body. The tests go
 * from number conversion through screen output, windows and line moves to the keyboard and
 * pasting, and end with text files and the printer. Window, cursor and current attribute are
 * shared by the console functions, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "console/console.h"
#include "console/run_values.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "console/virtual_pc.h"
#include "tests/unit/file_device_cases.h"

namespace selfdoc {

namespace {

// Positions count from 1, and 0 means that the whole text was read; a failed parse gives the value
// 0. A number too large is reported at the digit that overflows, the tenth in "2147483648", and a
// text that stops too early at one past its end, so "+" gives 2. Hex may fill all 32 bits:
// "$FFFFFFFF" is -1, but the ninth digit of "$100000000" fails.
TEST(ParseIntegerTest, AcceptsSignDecimalAndHexAndReportsTheFirstBadCharacter) {
    const struct {
        const char* text;
        int32_t value;
        int error_position;
    } kCases[] = {
        {"7", 7, 0},
        {"+7", 7, 0},
        {"007", 7, 0},
        {"$7", 7, 0},
        {"-0", 0, 0},
        {"$12", 18, 0},
        {"19", 19, 0},
        {"-1", -1, 0},
        {"  42", 42, 0},
        {"-$10", -16, 0},
        {"$fF", 255, 0},
        {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483647 - 1, 0},
        {"$FFFFFFFF", -1, 0},
        {"x", 0, 1},
        {"1.5", 0, 2},
        {"", 0, 1},
        {"+", 0, 2},
        {"$", 0, 2},
        {"  ", 0, 3},
        {"7 ", 0, 2},
        {"$G", 0, 2},
        {"2147483648", 0, 10},
        {"-2147483649", 0, 11},
        {"$100000000", 0, 10},
        {"99999999999", 0, 10},
    };
    for (const auto& c : kCases) {
        ParsedInteger parsed = ParseInteger(c.text);
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.error_position, c.error_position) << '"' << c.text << '"';
    }
}

// The width is a minimum: 12345 in a width of 4 keeps its five digits. All 256 codes go through
// UpperCaseChar, so a change to a byte of the upper half would show too.
TEST(ConversionTest, IntegerToTextRightAlignsAndUpperCaseChangesOnlyLetters) {
    EXPECT_EQ(IntegerToText(23, 4), "  23");
    EXPECT_EQ(IntegerToText(12345, 4), "12345");
    EXPECT_EQ(IntegerToText(18, 0), "18");
    EXPECT_EQ(IntegerToText(-5, 3), " -5");
    for (int ch = 0; ch < 256; ++ch) {
        const uint8_t expected = (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : uint8_t(ch);
        EXPECT_EQ(UpperCaseChar(uint8_t(ch)), expected) << ch;
    }
}

// The machine set here is a member and lasts only as long as the test; a test outside this fixture
// has to set its own before it calls a console service.
class ConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        SetMachine(&pc);
        InitConsole({});
    }
    VirtualPc pc{AdapterKind::Vga, 25};
};

// The presenter draws only the rows the console marked: every service that writes video memory
// marks exactly the rows it wrote.
TEST_F(ConsoleTest, EveryWriteMarksTheRowsItTouched) {
    // The expected rows are screen rows, while MoveCursor counts from the window's top. In the
    // window 10..14 the cursor's row 5 is screen row 14, so a line feed there scrolls rows 10 to
    // 14; a delete at row 2 of the window 10..12 starts at screen row 11 and leaves row 10
    // unmarked.
    const struct {
        const char* name;
        std::function<void()> write;
        int first, last;  // the rows marked; 0: none
    } kCases[] = {
        // clang-format off
        {"FastWrite in a row", [] { FastWrite(3, 5, 7, "abc"); }, 5, 5},
        {"FastWrite running on into the next row", [] { FastWrite(79, 5, 7, "abcd"); }, 5, 6},
        {"FastWrite cut at the last cell", [] { FastWrite(78, 25, 7, "abcdef"); }, 25, 25},
        {"FastWrite of nothing", [] { FastWrite(1, 9, 7, ""); }, 0, 0},
        {"standard output", [] { MoveCursor(10, 3); WriteString("xy"); }, 3, 3},
        {"a line feed at the window's bottom scrolls the window", [] { SetWindow(1, 10, 80, 14); MoveCursor(1, 5); WriteLineEnd(); }, 10, 14},
        {"line insert", [] { SetWindow(1, 2, 80, 24); MoveCursor(1, 1); InsertLine(); }, 2, 24},
        {"line delete in a narrow window", [] { SetWindow(20, 10, 40, 12); MoveCursor(1, 2); DeleteLine(); }, 11, 12},
        {"a new video mode", [] { SetTextMode(3); }, 1, 25},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // This also takes the cursor to the top left, whatever the case before left behind. The
        // marks are cleared last, so that only the write under test can set them.
        SetWindow(1, 1, 80, 25);
        pc.ClearChanges();
        c.write();
        for (int row = 1; row <= 25; ++row) {
            EXPECT_EQ(pc.RowChanged(row), row >= c.first && row <= c.last && c.first > 0)
                << c.name << ", row " << row;
        }
    }
    // The new height is only a request until ApplyScreenResize carries it out; then the rows that
    // were there before need drawing as well as the 15 added ones.
    pc.requested_rows = 40;
    pc.ClearChanges();
    ApplyScreenResize();
    for (int row = 1; row <= 40; ++row)
        EXPECT_TRUE(pc.RowChanged(row)) << "a new height, row " << row;
}

TEST_F(ConsoleTest, StandardOutputWritesAtTheCursorInCurrentAttrAndCountsBeeps) {
    CurrentAttr = 0x1E;
    MoveCursor(10, 3);
    WriteString("ab");
    WriteChar(7);
    WriteLineEnd();
    WriteString("c");
    EXPECT_EQ(pc.At(10, 3), (Cell{'a', 0x1E}));
    EXPECT_EQ(pc.At(11, 3), (Cell{'b', 0x1E}));
    EXPECT_EQ(pc.At(12, 3).ch, ' ') << "a beep writes nothing";
    EXPECT_EQ(pc.At(1, 4), (Cell{'c', 0x1E}));
    EXPECT_EQ(pc.beeps, 1);
    // The line end went to column 1 of row 4, and the one character written since moves the cursor
    // to 2.
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ConsoleTest, OutputAtTheBottomRightScrollsTheWindow) {
    pc.At(1, 1).ch = 'T';
    pc.At(1, 2).ch = 'S';
    // Writing the last cell moves the cursor past the screen, which scrolls at once: T leaves at
    // the top, S takes its row, and the x written in row 25 is found in row 24.
    MoveCursor(80, 25);
    WriteChar('x');
    EXPECT_EQ(pc.At(1, 1).ch, 'S');
    EXPECT_EQ(pc.At(80, 24).ch, 'x');
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

// A target outside is refused, not moved to the nearest valid place. With the window's top at 2,
// row 23 is screen row 2 + 23 - 1 = 24; row 24 would be 25, below the window, so the cursor stays.
TEST_F(ConsoleTest, WindowAndCursorRejectTargetsOutside) {
    SetWindow(1, 2, 80, 24);
    EXPECT_EQ(WindowBottom(), 24);
    EXPECT_EQ(pc.cursor_row, 2) << "the cursor goes to the window's top-left";
    MoveCursor(1, 23);
    EXPECT_EQ(pc.cursor_row, 24);
    MoveCursor(1, 24);  // one past the window's last row
    EXPECT_EQ(pc.cursor_row, 24);
    MoveCursor(81, 1);
    EXPECT_EQ(pc.cursor_col, 1);
    // Neither of the two takes effect, so the bottom is still the 24 of the window set first.
    SetWindow(10, 5, 5, 20);  // crossed
    SetWindow(1, 1, 80, 26);  // off-screen
    EXPECT_EQ(WindowBottom(), 24);
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindowAndBlankInCurrentAttr) {
    // Row 1 gets A and row 25 gets Y. The delete at row 2 drops B and brings C up, with X ending
    // in row 23; the insert moves C and X back down but leaves row 2 blank. A and Y are outside
    // the window and must stay.
    for (int r = 1; r <= 25; ++r) pc.At(1, r).ch = uint8_t('A' + r - 1);
    pc.record_scrolls = true;
    CurrentAttr = 0x4F;
    SetWindow(1, 2, 80, 24);
    MoveCursor(1, 1);
    DeleteLine();
    EXPECT_EQ(pc.At(1, 1).ch, 'A');
    EXPECT_EQ(pc.At(1, 2).ch, 'C');
    EXPECT_EQ(pc.At(1, 23).ch, 'X');
    EXPECT_EQ(pc.At(1, 24), (Cell{' ', 0x4F}));
    EXPECT_EQ(pc.At(1, 25).ch, 'Y');
    MoveCursor(1, 1);
    InsertLine();
    EXPECT_EQ(pc.At(1, 2), (Cell{' ', 0x4F}));
    EXPECT_EQ(pc.At(1, 3).ch, 'C');
    EXPECT_EQ(pc.At(1, 24).ch, 'X');
    EXPECT_EQ(pc.At(1, 25).ch, 'Y');
    // A recorded scroll holds its first and last screen row and the direction, -1 for up and 1 for
    // down.
    EXPECT_EQ(pc.scrolls, (std::vector<RowScroll>{{2, 24, -1}, {2, 24, 1}}));
}

TEST_F(ConsoleTest, ARecordedLineMoveCarriesTheChangedMarksWithTheRows) {
    // A presenter that scrolls its copy as recorded needs to look only at rows written.
    pc.record_scrolls = true;
    SetWindow(1, 1, 80, 25);
    pc.ClearChanges();
    pc.At(1, 5).ch = 'x';  // written before the moves
    MoveCursor(1, 3);
    DeleteLine();  // rows 4..25 move up one: the mark of row 5 goes to row 4, row 25 is blanked
    std::vector<int> marked;
    for (int row = 1; row <= 25; ++row)
        if (pc.RowChanged(row)) marked.push_back(row);
    EXPECT_EQ(marked, (std::vector<int>{4, 25}));
    InsertLine();  // rows 3..24 move down one, row 3 is blanked
    marked.clear();
    for (int row = 1; row <= 25; ++row)
        if (pc.RowChanged(row)) marked.push_back(row);
    // The mark of row 4 moved on to row 5, the one of row 25 left at the bottom together with its
    // row, and row 3 is marked because it was blanked.
    EXPECT_EQ(marked, (std::vector<int>{3, 5}));
}

// On a tall screen a line move shifts many rows at once: every row of the window moves, with its
// cells and its changed mark, and nothing outside the window changes.
TEST(ConsoleLineMoveTest, OnATallScreenEveryRowOfTheWindowMovesWithItsMark) {
    // The cursor is a row of the window: with top 3 and cursor 40 the move starts at screen row 3
    // + 40 - 1 = 42 and ends at the window's bottom, 190.
    const struct {
        int rows, top, bottom, cursor;
        bool insert;
    } kCases[] = {
        {100, 2, 99, 1, false}, {100, 2, 99, 1, true},    {255, 1, 255, 1, false},
        {255, 1, 255, 1, true}, {200, 3, 190, 40, false}, {200, 3, 190, 40, true},
    };
    for (const auto& c : kCases) {
        VirtualPc pc{AdapterKind::Vga, c.rows};
        SetMachine(&pc);
        InitConsole({});
        pc.record_scrolls = true;
        const VirtualPc& shown = pc;  // reads that mark nothing
        // Row r holds a character and attribute of its own in its first and last cells; every
        // third row is marked.
        std::vector<Cell> first_cells, last_cells;
        std::vector<bool> marked;
        for (int r = 1; r <= c.rows; ++r) {
            // The casts wrap, as r * 5 does at row 52, where 260 becomes 4. No two rows share a
            // value all the same, since the factors are odd and there are at most 255 rows, so a
            // row moved to the wrong place is noticed.
            pc.At(1, r) = Cell{uint8_t(r), uint8_t(r * 3)};
            pc.At(80, r) = Cell{uint8_t(r * 5), uint8_t(r)};
        }
        // Filling the cells marked every row; without this the marks set below would say nothing.
        pc.ClearChanges();
        for (int r = 1; r <= c.rows; ++r) {
            if (r % 3 == 0) pc.MarkRowChanged(r);
            first_cells.push_back(shown.At(1, r));
            last_cells.push_back(shown.At(80, r));
            marked.push_back(r % 3 == 0);
        }
        // The model: the row each screen row shows afterwards (0: blanked), moved one by one.
        std::vector<int> from(size_t(c.rows) + 1);
        for (int r = 1; r <= c.rows; ++r) from[size_t(r)] = r;
        const int row = c.top + c.cursor - 1;
        // An insert is modelled from the bottom up and a delete from the top down, so that each
        // entry is read before it is overwritten. In the other direction one row would be copied
        // through the whole range.
        if (c.insert) {
            for (int r = c.bottom; r > row; --r) from[size_t(r)] = from[size_t(r - 1)];
        } else {
            for (int r = row; r < c.bottom; ++r) from[size_t(r)] = from[size_t(r + 1)];
        }
        const int blanked = c.insert ? row : c.bottom;
        from[size_t(blanked)] = 0;
        CurrentAttr = 0x1F;
        // The window comes before the cursor, because setting it moves the cursor to its top left.
        SetWindow(1, c.top, 80, c.bottom);
        MoveCursor(1, c.cursor);
        c.insert ? InsertLine() : DeleteLine();
        for (int r = 1; r <= c.rows; ++r) {
            SCOPED_TRACE(testing::Message()
                         << c.rows << " rows, window " << c.top << ".." << c.bottom
                         << (c.insert ? " insert" : " delete") << ", row " << r);
            const int f = from[size_t(r)];
            if (f == 0) {
                EXPECT_EQ(shown.At(1, r), (Cell{' ', 0x1F}));
                EXPECT_EQ(shown.At(80, r), (Cell{' ', 0x1F}));
                EXPECT_TRUE(pc.RowChanged(r));
                continue;
            }
            EXPECT_EQ(shown.At(1, r), first_cells[size_t(f - 1)]);
            EXPECT_EQ(shown.At(80, r), last_cells[size_t(f - 1)]);
            // The mark is compared with that of the row the cells came from, not with the one this
            // screen row had before. The cast turns the proxy a vector<bool> gives into a plain
            // bool.
            EXPECT_EQ(pc.RowChanged(r), bool(marked[size_t(f - 1)]));
        }
        EXPECT_EQ(pc.scrolls, (std::vector<RowScroll>{{row, c.bottom, c.insert ? 1 : -1}}));
    }
    // The machine of the last case no longer exists, so the console must not go on pointing to it.
    SetMachine(nullptr);
}

// Words are counted, not strings: " a  b " gives two and the empty string none. An index past the
// last word gives an empty string.
TEST_F(ConsoleTest, ArgumentsAreTheBlankSeparatedWords) {
    InitConsole({"5", " a  b ", ""});
    ASSERT_EQ(ArgumentCount(), 3);
    EXPECT_EQ(Argument(1), "5");
    EXPECT_EQ(Argument(2), "a");
    EXPECT_EQ(Argument(3), "b");
    EXPECT_EQ(Argument(4), "");
}

TEST_F(ConsoleTest, DelayPassesVirtualTimeAndKeepsKeysQueued) {
    pc.PushKey('x');
    DelayMs(2000);
    EXPECT_EQ(pc.clock_ms, 2000u);
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(GetKey(), 'x');
    pc.PushKey(ExtendedKeyCode(81));
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting()) << "the scan code of an extended key is still waiting";
    EXPECT_EQ(GetKey(), 81);
    EXPECT_FALSE(KeyWaiting());
    // With no key left GetKey throws instead of waiting, which AllKeys below uses to find the end.
    EXPECT_THROW(GetKey(), KeyboardExhausted);
}

// Everything GetKey gives until the keys run out, as text ("0 80" for an extended key).
std::string AllKeys() {
    std::string keys;
    try {
        for (;;) {
            if (!keys.empty()) keys += ' ';
            keys += std::to_string(GetKey());
        }
    } catch (const KeyboardExhausted&) {
        // The blank was added before the GetKey that threw, so one too many is at the end, unless
        // there was no key at all.
        if (!keys.empty()) keys.pop_back();
    }
    return keys;
}

TEST_F(ConsoleTest, TypedKeysBeyondTheKeyboardBufferAreHeldAndComeInOrder) {
    // Twenty strokes against a buffer that takes 15 leave five held. The extended key counts as
    // one stroke, although the program reads it as two codes, 0 and 80.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(pc.TypeKey(i < 19 ? 'a' + i : ExtendedKeyCode(80)));
    EXPECT_EQ(pc.KeyboardStrokes(), VirtualPc::kKeyboardStrokes);
    EXPECT_EQ(pc.held_keys.size(), 5u);
    std::string expected;
    for (int i = 0; i < 19; ++i) expected += std::to_string('a' + i) + " ";
    EXPECT_EQ(AllKeys(), expected + "0 80");
}

TEST_F(ConsoleTest, AnEscHeldBehindAFullKeyboardIsSeenButAScanCodeOf27IsNot) {
    for (int i = 0; i < VirtualPc::kKeyboardStrokes; ++i) ASSERT_TRUE(pc.TypeKey('x'));
    ASSERT_TRUE(pc.TypeKey(ExtendedKeyCode(27)));  // Alt-[ : a 0, then scan code 27
    EXPECT_FALSE(pc.EscQueued());
    ASSERT_TRUE(pc.TypeKey(27));
    // The buffer is as full as before, so the Esc is among the held keys and EscQueued has to look
    // there too.
    EXPECT_EQ(pc.KeyboardStrokes(), VirtualPc::kKeyboardStrokes);
    EXPECT_TRUE(pc.EscQueued());
}

TEST_F(ConsoleTest, OnlyBeyondTheHeldKeysBoundAreKeysRefused) {
    // Keys are refused only once the buffer and the held keys behind it are both full; the false
    // returned tells the host that its key was not taken.
    const size_t room = VirtualPc::kKeyboardStrokes + VirtualPc::kHeldKeys;
    for (size_t i = 0; i < room; ++i) ASSERT_TRUE(pc.TypeKey('q')) << i;
    EXPECT_FALSE(pc.TypeKey('q'));
    EXPECT_FALSE(pc.PasteText("q"));
    EXPECT_EQ(pc.held_keys.size(), VirtualPc::kHeldKeys);
}

TEST_F(ConsoleTest, PastedTextGoesIntoAFieldAndNowhereElse) {
    // A paste keeps its place among the keys, and whether a field is open is judged when its turn
    // comes, not when it is pasted. In the case with Enter "ab" is pasted while the field is open,
    // yet once the field is closed only z, code 122, is left to read.
    const struct {
        const char* name;
        std::function<void()> user;  // what the host and the program do
        const char* keys;            // what the program reads afterwards
    } kCases[] = {
        // clang-format off
        {"no field open: dropped", [&] { pc.PasteText("ab"); }, ""},
        {"field open: typed in, line ends and controls left out", [&] { SetFieldOpen(true); pc.PasteText("a\r\nb\tc\x1b"); }, "97 98 99"},
        {"a paste after the key that opens the field waits for it",
         [&] {
             pc.TypeKey('F');
             pc.PasteText("ab");
             EXPECT_EQ(GetKey(), 'F');
             SetFieldOpen(true);  // the program opens its field
         },
         "97 98"},
        {"a paste after the key that closes the field is dropped",
         [&] {
             SetFieldOpen(true);
             pc.TypeKey('x');
             pc.TypeKey(13);
             pc.PasteText("ab");
             pc.TypeKey('z');
             EXPECT_EQ(GetKey(), 'x');
             EXPECT_EQ(GetKey(), 13);
             SetFieldOpen(false);  // Enter ended the field
         },
         "122"},
        {"8-bit meta outside a field: Alt and the digit", [&] { pc.TypeAltOrCharacter(ExtendedKeyCode(121), 0xFD); }, "0 121"},
        {"8-bit meta in a field: the character", [&] { SetFieldOpen(true); pc.TypeAltOrCharacter(ExtendedKeyCode(121), 0xFD); }, "253"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The new machine goes into the same object, so it starts without keys while the address
        // given to SetMachine stays valid.
        pc = VirtualPc{AdapterKind::Vga, 25};
        c.user();
        EXPECT_EQ(AllKeys(), c.keys) << c.name;
    }
}

// In every build type, not only where assertions are on.
TEST(ConsoleDeathTest, AServiceWithoutAMachineEndsTheProgramWithAMessage) {
    // The block runs in a child process, so this process keeps the machine it had.
    EXPECT_DEATH(
        {
            SetMachine(nullptr);
            WriteChar('x');
        },
        "no machine set");
}

TEST_F(ConsoleTest, ExitProgramIsObservableWithoutEndingTheTestProcess) {
    try {
        ExitProgram(3);
        // Reached only if the call comes back: ExitProgram has to leave by throwing ProgramExit,
        // which carries the exit code.
        FAIL() << "ExitProgram returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 3);
    }
}

// The text file services on a machine of their own, with its disk files in memory.
class TextFileTest : public testing::Test {
protected:
    void SetUp() override {
        SetMachine(&pc);
        // Run values belong to the whole process, so what an earlier test left in them is put back
        // first.
        ResetRunValues();
    }
    void TearDown() override {
        // Closed here, while the machine the file writes to still exists. The result is then read
        // and dropped, so that a pending failure does not show up in the next test.
        if (IsOpen(f)) CloseFile(f);
        LastIOResult();
    }
    std::string Contents(const std::string& name) const {
        // A missing file gets a text of its own, so a test that expects an empty file fails when
        // none was made.
        const auto file = pc.memory_files.files.find(name);
        return file == pc.memory_files.files.end() ? "(no such file)" : file->second;
    }
    VirtualPc pc;
    TextFile f;
};

TEST_F(TextFileTest, WritesLineEndsAndReportsFailuresThroughLastIOResult) {
    // The shared cases get the contents through a callback, so they need not know that these files
    // are in memory.
    ExpectLineEndsAndFailureResults(f, "", [&](const std::string& name) { return Contents(name); });
    EXPECT_EQ(pc.memory_files.created, 1) << "only out.txt was made";
}

TEST(MemoryFilesTest, AnswersAsARealDiskDoes) {
    for (const FileDeviceCase& c : kFileDeviceCases) {
        // A new disk for each case, with one file and one folder for the names to meet, so that
        // nothing made by one case changes the answers in the next.
        MemoryFiles disk;
        disk.files["old"] = "kept";
        disk.folders.insert("folder");
        EXPECT_EQ(disk.Probe(c.name), c.probe) << c.name;
        int result = -1;
        std::unique_ptr<OutputSink> file = disk.Create(c.name, result);
        EXPECT_EQ(result, c.create) << c.name;
        // A sink is handed over exactly when the result is kOk.
        EXPECT_EQ(file != nullptr, c.create == io_result::kOk) << c.name;
        if (file) {
            EXPECT_EQ(disk.files.at(c.name), "") << c.name << ": created empty";
            EXPECT_EQ(file->Write("x"), io_result::kOk);
            EXPECT_EQ(file->Close(), io_result::kOk);
            EXPECT_EQ(disk.files.at(c.name), "x") << c.name;
        } else {
            EXPECT_EQ(disk.files.count(c.name), 0u) << c.name << ": nothing made";
        }
    }
}

TEST_F(TextFileTest, AFullDiskShowsAtTheWriteThatHandsTheBufferOnOrAtClose) {
    pc.memory_files.room = 0;
    ExpectFullDiskFailures(f, "full");
    // Empty, not "(no such file)": creating the file works without room, and only its data finds
    // no place.
    EXPECT_EQ(Contents("full"), "");
}

TEST_F(TextFileTest, WhatFitsOnTheDiskIsKeptAndEveryFileIsClosed) {
    // The first output takes 3000 of the 5000 bytes. The second has 2000 left for its 3000, so its
    // first 2000 are kept and the fault is reported.
    pc.memory_files.room = 5000;
    AssignFile(f, "part");
    CreateOutput(f);
    WriteString(f, std::string(3000, 'a'));
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0);
    CreateOutput(f);  // empties the file, whose room the disk does not get back
    WriteString(f, std::string(3000, 'b'));
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), io_result::kWriteFault);
    EXPECT_EQ(Contents("part"), std::string(2000, 'b'));
    EXPECT_EQ(pc.memory_files.created, 2);
    EXPECT_EQ(pc.memory_files.closed, 2);
}

// Esc typed while a file takes nothing ends the wait at once (the job reads the key); without it
// the wait runs out. Either way the write fails, and so does every later one of that output.
TEST_F(TextFileTest, AStalledFileFailsItsWritesAndEscEndsTheWait) {
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc typed" : "no key");
        pc = VirtualPc();
        pc.memory_files.stalled = true;
        if (esc) pc.PushKey(27);
        AssignFile(f, "stalled");
        CreateOutput(f);
        ASSERT_EQ(LastIOResult(), 0);
        // Long enough that the buffer is handed on during the write, so the fault shows before the
        // close.
        WriteString(f, std::string(5000, 'x'));
        EXPECT_EQ(LastIOResult(), io_result::kWriteFault);
        // The file would take data again, but this output has failed for good, and none of the y's
        // may arrive.
        pc.memory_files.stalled = false;
        WriteString(f, std::string(5000, 'y'));
        CloseFile(f);
        EXPECT_EQ(LastIOResult(), io_result::kWriteFault) << "the output stalled once";
        EXPECT_EQ(Contents("stalled"), "");
        // This tells the two ends of the wait apart: 1 when Esc cut it short, 0 when it ran out.
        EXPECT_EQ(pc.memory_files.given_up, esc ? 1 : 0);
        EXPECT_EQ(pc.keyboard.size(), esc ? 1u : 0u) << "the key stays for the job to read";
    }
}

TEST_F(TextFileTest, ThePrinterIsADeviceNotAName) {
    // "LPT1" typed as a file name is a file of that name; only AssignPrinter reaches the port.
    AssignFile(f, "lpt1");
    CreateOutput(f);
    WriteString(f, "to the file");
    CloseFile(f);
    EXPECT_EQ(Contents("lpt1"), "to the file");
    EXPECT_EQ(pc.captured_printer.jobs_started, 0);

    // The first output is closed, so the same variable can be assigned anew; from here its data
    // goes to the printer.
    AssignPrinter(f);
    EXPECT_EQ(f.name, "LPT1");
    CreateOutput(f);
    WriteString(f, "to the printer");
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0);
    EXPECT_EQ(pc.captured_printer.received, "to the printer");
    EXPECT_EQ(pc.captured_printer.jobs_closed, 1);
}

TEST_F(TextFileTest, APrinterThatStopsTakingDataFailsItsWrites) {
    // Ten of the 5000 bytes are taken and then no more. Those ten stay received, and the failure
    // is reported before the close.
    pc.captured_printer.accept_limit = 10;
    AssignPrinter(f);
    CreateOutput(f);
    WriteString(f, std::string(5000, 'x'));
    EXPECT_NE(LastIOResult(), 0);
    CloseFile(f);
    EXPECT_EQ(pc.captured_printer.received, std::string(10, 'x'));
}

TEST(PrinterServiceTest, InterruptAnswersThePortStatus) {
    VirtualPc pc;
    for (uint8_t status : {uint8_t(0x90), uint8_t(0x10), uint8_t(0xB0), uint8_t(0x98)}) {
        pc.captured_printer.status = status;
        Registers regs;
        regs.SetAh(2);
        regs.dx = 0;
        // AH carries the function in and the status out, and DX picks the port, counted from 0.
        // The call goes straight to the machine, so no SetMachine is needed.
        pc.Interrupt(0x17, regs);
        EXPECT_EQ(regs.Ah(), status);
    }
    Registers other;
    other.SetAh(2);
    other.dx = 1;
    pc.Interrupt(0x17, other);
    // AH still holds the 2 that was put in, so the call left it alone.
    EXPECT_EQ(other.Ah(), 2) << "there is no second port";
}

}  // namespace

}  // namespace selfdoc
