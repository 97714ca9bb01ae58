#include <gtest/gtest.h>

#include <cstring>

#include "app/program_state.h"
#include "app/startup.h"
#include "console/console.h"
#include "console/run_values.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "print/printer_codes.h"
#include "search/find.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/key_reader.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

using namespace keys;

// A document that exports, with two menu picks and a find text in its body.
std::string PickDocument() {
    std::string text = "fPicks" + kCR + Link("1", 5) + Link(" one 2", 7) + " two" + kCR;
    for (int i = 2; i <= 40; ++i) text += "Line " + std::to_string(i) + " needle" + kCR;
    return text;
}

// What a run leaves that a later run could see: the screen, the printer's stream, the console's
// output, the block and the program-wide values.
struct RunTrace {
    RunResult result;
    std::vector<Cell> screen;
    std::string printed, console;
    DocumentBlock block;
    uint8_t rows, normal, highlight, status;
    Intensity intensity;
    std::string find_text;
    bool insert_mode;
};

// Runs the reader with the keys typed one at a time, each when the program waits for it.
RunTrace Trace(AdapterKind kind, const std::vector<std::string>& args,
               const std::vector<int>& keys) {
    std::vector<std::vector<int>> strokes;
    for (int key : keys) strokes.push_back({key});
    StrokeKeyboard keyboard(strokes);
    VirtualPc pc(kind, 25);
    pc.host = &keyboard;
    RunTrace trace;
    trace.result = RunWithKeys(pc, args, {});
    trace.screen = pc.video;
    trace.printed = pc.captured_printer.received;
    trace.console = pc.console_output;
    trace.block = Block();
    trace.rows = ScreenRows;
    trace.intensity = IntensityMode;
    trace.normal = NormalColour;
    trace.highlight = HighlightColour;
    trace.status = StatusColour;
    trace.find_text = FindText;
    trace.insert_mode = InsertMode;
    return trace;
}

// Each earlier run changes what it can; the run after it must come out as it does on its own:
// menu picks (Alt-2 reaches the second one only), R before any F, the find field's insert mode,
// and a printed screen with Epson codes.
TEST(ProgramState, ARunAfterAnotherInTheProcessBehavesAsAFreshStart) {
    const std::vector<int> later_keys =
        std::vector<int>{Alt(2), 'R', 'F', 'x', kLeft, 'y', kEnter, kF1, ' '} +
        std::vector<int>{'P', 'P', 'S', 'Y'};
    const struct {
        const char* name;
        AdapterKind kind;
        std::vector<std::string> args;
        std::vector<int> keys;
    } kEarlier[] = {
        // clang-format off
        {"menu picks counted", AdapterKind::Vga, {}, {Alt(1)}},
        {"a find with insert mode off", AdapterKind::Vga, {}, std::vector<int>{'F', kIns} + Typed("needle") + std::vector<int>{kEnter, 'R'}},
        {"a printed screen without Epson codes", AdapterKind::Vga, {}, {'P', 'P', 'S', 'N'}},
        {"an export without style characters, given up at its name", AdapterKind::Vga, {}, {'P', 'F', 'W', 'N', kEsc}},
        {"a run that ended while the page length was asked", AdapterKind::Vga, {}, {'P', 'P', 'W'}},
        {"a colour scheme argument", AdapterKind::Vga, {"7"}, {kDown}},
        {"an invalid argument", AdapterKind::Vga, {"x"}, {}},
        {"a monochrome adapter", AdapterKind::Monochrome, {}, {kF1, ' '}},
        {"a CGA", AdapterKind::Cga, {}, {kPgDn}},
        {"a run ended with Esc", AdapterKind::Ega, {}, {kEnd, kEsc}},
        // clang-format on
    };
    BlockSwap block;
    block.Load(PickDocument());
    const RunTrace alone = Trace(AdapterKind::Vga, {}, later_keys);
    ASSERT_FALSE(alone.printed.empty()) << "the later run prints its screen";
    for (const auto& earlier : kEarlier) {
        Trace(earlier.kind, earlier.args, earlier.keys);
        const RunTrace after = Trace(AdapterKind::Vga, {}, later_keys);
        EXPECT_EQ(after.result.exited, alone.result.exited) << earlier.name;
        EXPECT_TRUE(after.screen == alone.screen) << earlier.name;
        EXPECT_EQ(after.printed, alone.printed) << earlier.name;
        EXPECT_EQ(after.console, alone.console) << earlier.name;
        EXPECT_EQ(std::memcmp(&after.block, &alone.block, sizeof(DocumentBlock)), 0)
            << earlier.name;
        EXPECT_EQ(after.rows, alone.rows) << earlier.name;
        EXPECT_EQ(after.intensity, alone.intensity) << earlier.name;
        EXPECT_EQ(after.normal, alone.normal) << earlier.name;
        EXPECT_EQ(after.highlight, alone.highlight) << earlier.name;
        EXPECT_EQ(after.status, alone.status) << earlier.name;
        EXPECT_EQ(after.find_text, alone.find_text) << earlier.name;
        EXPECT_EQ(after.insert_mode, alone.insert_mode) << earlier.name;
    }
}

// One run of the reader on a document of its own, a stroke a key, with the screen kept at every
// wait.
struct KeyedRun {
    std::vector<std::vector<Cell>> screens;
    std::string printed, console;
    DocumentBlock block;
};

KeyedRun RunDocument(const BlockContents& document, const std::vector<std::string>& args,
                     const std::vector<int>& keys) {
    BlockSwap block;
    block.Load(document);
    std::vector<std::vector<int>> strokes;
    for (int key : keys) strokes.push_back({key});
    StrokeKeyboard keyboard(strokes);
    VirtualPc pc(AdapterKind::Vga, 25);
    pc.host = &keyboard;
    RunWithKeys(pc, args, {});
    return {keyboard.screens, pc.captured_printer.received, pc.console_output, Block()};
}

// Columns first .. first + count - 1 of a row of a kept screen.
std::string ScreenText(const std::vector<Cell>& screen, int row, int first, int count) {
    std::string text;
    for (int col = first; col < first + count; ++col)
        text += char(screen[size_t((row - 1) * kScreenColumns + col - 1)].ch);
    return text;
}

// A first run with a document, colours and commands of its own, left at the command loop, and a
// second run of another document: the second shows at every key what it shows on its own, and
// what a fresh start proposes (no find text, insert mode, page length 66, its block's colours).
TEST(ProgramState, ASecondRunOfAnotherDocumentSeesNothingOfTheFirst) {
    const std::string link = "\x0F";
    BlockContents first{"fPicks and needles" + kCR + "1" + link + "5 one" + kCR +
                        NumberedLines(60)};
    first.status_colour = 0x1F;
    const std::vector<int> first_keys =
        std::vector<int>{'F', kIns} + Typed("Line 4") + std::vector<int>{kEnter, kPgDn, 'R'} +
        std::vector<int>{'P', 'P', 'W', kBackspace, kBackspace, '4', '0', kEnter, 'N', 'N'} +
        std::vector<int>{Alt(1), kF1, ' '} + std::vector<int>{'P', 'F', 'W', 'N', kEsc};
    BlockContents second{NumberedLines(30) + "a needle" + kCR};
    second.print_allowed = true;
    // R before any F; a find field that opens empty, in insert mode; the proposed page length.
    const std::vector<int> second_keys = std::vector<int>{'R', 'F', 'x', kLeft, 'y', kEnter} +
                                         std::vector<int>{'P', 'W', kEnter, 'N', 'Y'};
    const KeyedRun alone = RunDocument(second, {}, second_keys);
    const KeyedRun earlier = RunDocument(first, {"7"}, first_keys);
    ASSERT_NE(earlier.printed, "") << "the first run prints";
    const KeyedRun after = RunDocument(second, {}, second_keys);

    ASSERT_EQ(after.screens.size(), second_keys.size() + 1);
    ASSERT_EQ(alone.screens.size(), after.screens.size());
    for (size_t i = 0; i < after.screens.size(); ++i)
        EXPECT_TRUE(after.screens[i] == alone.screens[i]) << "the screen before key " << i;
    EXPECT_EQ(after.printed, alone.printed);
    EXPECT_EQ(after.console, alone.console);
    EXPECT_EQ(std::memcmp(&after.block, &alone.block, sizeof(DocumentBlock)), 0);

    const auto& screens = after.screens;
    EXPECT_EQ(screens[2][kScreenColumns].attr, default_colours::kNormal) << "the block's colours";
    EXPECT_TRUE(screens[1] == screens[0]) << "R before any F finds nothing";
    EXPECT_EQ(ScreenText(screens[2], 25, 7, 3), "   ") << "the find field opens empty";
    EXPECT_EQ(ScreenText(screens[5], 25, 7, 3), "yx ") << "the field inserts";
    EXPECT_EQ(ScreenText(screens[8], 25, 24, 3), "66 ") << "the proposed page length";
    EXPECT_EQ(after.printed.substr(0, 3), std::string({27, 'C', char(kDefaultPageLength)}))
        << "66 lines a page";
}

// Values a module defines as run values, here in this file: no list names them, yet the reset
// gives each its start value; one assigned from another takes the other's value, not its start.
RunValue<uint16_t> test_count{40};
RunValue<uint16_t> test_other_count{3};
RunValue<bool> test_flag{true};
RunObject<std::string> test_text;
int test_resets = 0;
const RunReset test_reset{[] { ++test_resets; }};

TEST(ProgramState, RunValuesDefinedAnywhereGetTheirStartValuesAtTheReset) {
    test_count = 7;
    test_count += 2;
    test_other_count = test_count;
    test_flag = false;
    test_text = "left";
    test_text += " over";
    EXPECT_EQ(test_other_count, 9);
    EXPECT_EQ(test_text, "left over");
    const int resets_before = test_resets;

    ResetProgramState();

    EXPECT_EQ(test_count, 40);
    EXPECT_EQ(test_other_count, 3) << "the assigned value has its own start value";
    EXPECT_TRUE(test_flag);
    EXPECT_EQ(test_text, "");
    EXPECT_EQ(test_resets, resets_before + 1) << "a listed reset runs once a reset";
}

// The reset puts back the block a test loaded, not the shipped one, and every byte of it.
TEST(ProgramState, TheResetPutsBackTheBlockTheProgramStartedWith) {
    BlockSwap block;
    block.Load(PickDocument());
    const DocumentBlock loaded = Block();
    std::memset(&Block(), 0xA5, sizeof(DocumentBlock));
    ResetProgramState();
    EXPECT_EQ(std::memcmp(&Block(), &loaded, sizeof(DocumentBlock)), 0);
    EXPECT_EQ(std::memcmp(&StartupBlock(), &loaded, sizeof(DocumentBlock)), 0);
}

TEST(ProgramState, EveryProgramWideValueGetsItsStartValue) {
    VirtualPc pc;
    SetMachine(&pc);
    InitConsole({"3", "4"});
    ScreenRows = 50;
    IntensityMode = Intensity::Monochrome;
    NormalColour = HighlightColour = StatusColour = 0;
    ColourArgument = 12;
    FindText = "x";
    FindTextUpper = "x";
    InsertMode = false;
    CurrentAttr = 0x4E;
    SetWindow(5, 5, 10, 10);
    VideoBase = 0xB000;
    SnowCheck = true;
    CursorTopLine = 12;
    ExtendedKey = true;
    EditResult = 1;
    ToFile = true;
    AssignFile(PrintFile, "/nonexistent-folder/x");
    OpenExisting(PrintFile);
    ReaderState().LastShownLine = 7;

    ResetProgramState();

    EXPECT_EQ(ScreenRows, 25);
    EXPECT_EQ(IntensityMode, Intensity::EgaOrVga);
    EXPECT_EQ(NormalColour, 15);
    EXPECT_EQ(HighlightColour, 14);
    EXPECT_EQ(StatusColour, 79);
    EXPECT_EQ(ColourArgument, 0);
    EXPECT_EQ(FindText, "");
    EXPECT_EQ(FindTextUpper, "");
    EXPECT_TRUE(InsertMode);
    EXPECT_EQ(CurrentAttr, 7);
    EXPECT_EQ(WindowBottom(), 25);
    EXPECT_EQ(ArgumentCount(), 0);
    EXPECT_EQ(VideoBase, 0xB800);
    EXPECT_FALSE(SnowCheck);
    EXPECT_EQ(CursorTopLine, 6);
    EXPECT_FALSE(ExtendedKey);
    EXPECT_EQ(EditResult, 0);
    EXPECT_FALSE(ToFile);
    EXPECT_FALSE(IsOpen(PrintFile));
    EXPECT_EQ(PrintFile.name, "");
    EXPECT_EQ(LastIOResult(), 0) << "the failed probe's result is forgotten";
    EXPECT_EQ(ReaderState().LastShownLine, 0);
}

// A printer job a run left open ends at the reset, with what was written still sent.
TEST(ProgramState, AJobLeftOpenIsClosedByTheReset) {
    VirtualPc pc;
    SetMachine(&pc);
    AssignPrinter(PrintFile);
    CreateOutput(PrintFile);
    WriteString(PrintFile, "left");
    ResetProgramState();
    EXPECT_EQ(pc.captured_printer.received, "left");
    EXPECT_EQ(pc.captured_printer.jobs_closed, 1);
    EXPECT_FALSE(IsOpen(PrintFile));
    EXPECT_EQ(LastIOResult(), 0);
}

}  // namespace

}  // namespace selfdoc
