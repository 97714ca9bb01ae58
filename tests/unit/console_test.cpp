/*
 * Checks the console layer from number conversion up to screen, keyboard and text files. The
 * screen and keyboard tests run against a VirtualPc that SetMachine installs, so free functions
 * such as WriteString and GetKey act on its cells, cursor, clock and key queue, which the tests
 * then inspect. The file tests use real files, a Linux device and a child process instead. Their
 * calls report failure through LastIOResult, a shared value that reading clears, so a test empties
 * it before it starts and reads it after the step it wants to judge.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <unistd.h>

#include "console/console.h"
#include "console/text_file.h"
#include "console/virtual_pc.h"

namespace {

// Positions count from 1, and 0 means success; a failed parse gives the value 0. Text that ends
// too early is reported one past its end, so "+" gives 2. Overflow is reported at the digit that
// causes it: "99999999999" fails at 10, not 11. Leading blanks are accepted but a trailing one is
// an error. Hex digits may fill all 32 bits, which is why $FFFFFFFF is -1.
TEST(ParseIntegerTest, AcceptsSignDecimalAndHexAndReportsTheFirstBadCharacter) {
    const struct {
        const char* text;
        int32_t value;
        int error_position;
    } kCases[] = {
        {"7", 7, 0},          {"+7", 7, 0},        {"007", 7, 0},         {"$7", 7, 0},
        {"-0", 0, 0},         {"$12", 18, 0},      {"19", 19, 0},         {"-1", -1, 0},
        {"  42", 42, 0},      {"-$10", -16, 0},    {"$fF", 255, 0},       {"2147483647", 2147483647, 0},
        {"-2147483648", -2147483647 - 1, 0},       {"$FFFFFFFF", -1, 0},
        {"x", 0, 1},          {"1.5", 0, 2},       {"", 0, 1},            {"+", 0, 2},
        {"$", 0, 2},          {"  ", 0, 3},        {"7 ", 0, 2},          {"$G", 0, 2},
        {"2147483648", 0, 10}, {"-2147483649", 0, 11}, {"$100000000", 0, 10}, {"99999999999", 0, 10},
    };
    for (const auto& c : kCases) {
        ParsedInteger parsed = ParseInteger(c.text);
        EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
        EXPECT_EQ(parsed.error_position, c.error_position) << '"' << c.text << '"';
    }
}

// The width is a minimum: 12345 in width 4 keeps its five digits instead of being cut.
TEST(ConversionTest, IntegerToTextRightAlignsAndUpperCaseChangesOnlyLetters) {
    EXPECT_EQ(IntegerToText(23, 4), "  23");
    EXPECT_EQ(IntegerToText(12345, 4), "12345");
    EXPECT_EQ(IntegerToText(18, 0), "18");
    EXPECT_EQ(IntegerToText(-5, 3), " -5");
    // Runs through all 256 byte values, so accented code page 437 letters above 127 are shown to
    // stay unchanged.
    for (int ch = 0; ch < 256; ++ch) {
        const uint8_t expected = (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 32) : uint8_t(ch);
        EXPECT_EQ(UpperCaseChar(uint8_t(ch)), expected) << ch;
    }
}

class ConsoleTest : public testing::Test {
protected:
    void SetUp() override {
        // The machine is set first, so that InitConsole already runs with this test's pc in place.
        SetMachine(&pc);
        InitConsole({});
    }
    VirtualPc pc{AdapterKind::Vga, 25};
};

TEST_F(ConsoleTest, StandardOutputWritesAtTheCursorInCurrentAttrAndCountsBeeps) {
    CurrentAttr = 0x1E;
    MoveCursor(10, 3);
    WriteString("ab");
    // Character 7 must not move the cursor either: the line end that follows takes it from column
    // 12 to column 1 of row 4, where c lands.
    WriteChar(7);
    WriteLineEnd();
    WriteString("c");
    EXPECT_EQ(pc.At(10, 3), (Cell{'a', 0x1E}));
    EXPECT_EQ(pc.At(11, 3), (Cell{'b', 0x1E}));
    EXPECT_EQ(pc.At(12, 3).ch, ' ') << "a beep writes nothing";
    EXPECT_EQ(pc.At(1, 4), (Cell{'c', 0x1E}));
    EXPECT_EQ(pc.beeps, 1);
    EXPECT_EQ(CursorColumn(), 2);
    EXPECT_EQ(CursorRow(), 4);
}

TEST_F(ConsoleTest, OutputAtTheBottomRightScrollsTheWindow) {
    pc.At(1, 1).ch = 'T';
    pc.At(1, 2).ch = 'S';
    // Writing in the last cell moves the cursor past the row, which scrolls at once. The x written
    // on row 25 is therefore found on row 24.
    MoveCursor(80, 25);
    WriteChar('x');
    EXPECT_EQ(pc.At(1, 1).ch, 'S');
    EXPECT_EQ(pc.At(80, 24).ch, 'x');
    EXPECT_EQ(CursorRow(), 25);
    EXPECT_EQ(CursorColumn(), 1);
}

TEST_F(ConsoleTest, WindowAndCursorRejectTargetsOutside) {
    // MoveCursor counts from the window's corner, while pc.cursor_row counts from the top of the
    // screen: row 23 of this window is 2 + 23 - 1 = 24. A target outside is ignored, not clipped,
    // and a window that is crossed or off-screen leaves the old one in force.
    SetWindow(1, 2, 80, 24);
    EXPECT_EQ(WindowBottom(), 24);
    EXPECT_EQ(pc.cursor_row, 2) << "the cursor goes to the window's top-left";
    MoveCursor(1, 23);
    EXPECT_EQ(pc.cursor_row, 24);
    MoveCursor(1, 24);  // one past the window's last row
    EXPECT_EQ(pc.cursor_row, 24);
    MoveCursor(81, 1);
    EXPECT_EQ(pc.cursor_col, 1);
    SetWindow(10, 5, 5, 20);  // crossed
    SetWindow(1, 1, 80, 26);  // off-screen
    EXPECT_EQ(WindowBottom(), 24);
}

TEST_F(ConsoleTest, InsertAndDeleteLineMoveOnlyTheWindowAndBlankInCurrentAttr) {
    for (int r = 1; r <= 25; ++r) pc.At(1, r).ch = uint8_t('A' + r - 1);
    pc.record_scrolls = true;
    CurrentAttr = 0x4F;
    SetWindow(1, 2, 80, 24);
    MoveCursor(1, 1);
    // Rows 1 to 25 hold A to Y, and the window covers B to X. Deleting B pulls C to X up one row,
    // and inserting pushes them down again, so row 2 ends blank and B is lost.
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
    EXPECT_EQ(pc.scrolls, (std::vector<RowScroll>{{2, 24, -1}, {2, 24, 1}}));
}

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
    // An extended key takes two reads, 0 and then its second code, so KeyWaiting must stay true
    // between them.
    EXPECT_EQ(GetKey(), 0);
    EXPECT_TRUE(KeyWaiting()) << "the scan code of an extended key is still waiting";
    EXPECT_EQ(GetKey(), 81);
    EXPECT_FALSE(KeyWaiting());
    // An empty queue throws instead of blocking, so a test that reads too many keys ends.
    EXPECT_THROW(GetKey(), KeyboardExhausted);
}

TEST_F(ConsoleTest, ExitProgramIsObservableWithoutEndingTheTestProcess) {
    try {
        ExitProgram(3);
        FAIL() << "ExitProgram returned";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 3);
    }
}

TEST(TextFileTest, WritesLineEndsAndReportsFailuresThroughLastIOResult) {
    // The process id keeps test processes that run at the same time out of each other's directory.
    const auto dir = std::filesystem::temp_directory_path() / ("selfdoc-textfile-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.txt").string();
    // Drops a result left by an earlier test.
    LastIOResult();

    TextFile f;
    AssignFile(f, path);
    OpenExisting(f);
    EXPECT_NE(LastIOResult(), 0) << "the file does not exist yet";
    EXPECT_EQ(LastIOResult(), 0) << "reading the result clears it";

    CreateOutput(f);
    WriteString(f, "ab");
    WriteInteger(f, 7, 3);
    WriteLineEnd(f);
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0);
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "ab  7\r\n");

    OpenExisting(f);
    EXPECT_EQ(LastIOResult(), 0);
    CloseFile(f);

    // The file is closed but still assigned to its path, so the write must fail and not reopen it.
    WriteChar(f, 'x');
    EXPECT_NE(LastIOResult(), 0) << "writing to a closed file fails";

    AssignFile(f, (dir / "missing-dir" / "x").string());
    CreateOutput(f);
    EXPECT_NE(LastIOResult(), 0);
    std::filesystem::remove_all(dir);
}

TEST(TextFileTest, AFailedWriteShowsInTheResultOfThatWrite) {
    LastIOResult();
    TextFile f;
    // This Linux device opens normally but refuses each write for lack of space. The failure shows
    // after one character only if WriteChar does not hold it back in a buffer.
    AssignFile(f, "/dev/full");
    CreateOutput(f);
    ASSERT_EQ(LastIOResult(), 0);
    WriteChar(f, 'x');
    EXPECT_NE(LastIOResult(), 0) << "the first character already fails";
    CloseFile(f);
    LastIOResult();
}

TEST(TextFileTest, APrinterCommandThatEndsEarlyFailsTheWriteInsteadOfEndingTheProgram) {
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    // With SIGPIPE ignored, writing to a pipe whose reader has gone returns an error instead of
    // killing the process.
    sigaction(SIGPIPE, &ignore, &previous);  // as the reader has it while it shows the screen
    setenv("SELFDOC_LPT1", "|true", 1);
    LastIOResult();
    TextFile f;
    AssignFile(f, "LPT1");
    CreateOutput(f);
    ASSERT_EQ(LastIOResult(), 0);
    int result = 0;
    // The command may still be running during the first writes, and the pipe accepts bytes until
    // it ends, so one write proves nothing. The limit keeps the test from looping forever if no
    // error comes.
    for (int i = 0; i < 100000 && result == 0; ++i) {
        WriteChar(f, 'x');
        result = LastIOResult();
    }
    EXPECT_NE(result, 0);
    CloseFile(f);
    LastIOResult();
    unsetenv("SELFDOC_LPT1");
    // Signal handling belongs to the whole process, so later tests need the former setting back.
    sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
