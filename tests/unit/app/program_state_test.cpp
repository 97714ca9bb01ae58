#include <gtest/gtest.h>

#include <cstring>

#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "console/text_file.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "document/program_values.h"
#include "print/printer_codes.h"
#include "search/find.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/key_reader.h"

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
    uint8_t rows, intensity, normal, highlight, status;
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
        {"menu picks counted", AdapterKind::Vga, {}, {Alt(1)}},
        {"a find with insert mode off",
         AdapterKind::Vga,
         {},
         std::vector<int>{'F', kIns} + Typed("needle") + std::vector<int>{kEnter, 'R'}},
        {"a printed screen without Epson codes", AdapterKind::Vga, {}, {'P', 'P', 'S', 'N'}},
        {"an export without style characters, given up at its name",
         AdapterKind::Vga,
         {},
         {'P', 'F', 'W', 'N', kEsc}},
        {"a run that ended while the page length was asked", AdapterKind::Vga, {}, {'P', 'P', 'W'}},
        {"a colour scheme argument", AdapterKind::Vga, {"7"}, {kDown}},
        {"an invalid argument", AdapterKind::Vga, {"x"}, {}},
        {"a monochrome adapter", AdapterKind::Monochrome, {}, {kF1, ' '}},
        {"a CGA", AdapterKind::Cga, {}, {kPgDn}},
        {"a run ended with Esc", AdapterKind::Ega, {}, {kEnd, kEsc}},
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
    IntensityMode = 1;
    NormalColour = HighlightColour = StatusColour = 0;
    ColourArgument = 12;
    FindText = FindTextUpper = "x";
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
    EXPECT_EQ(IntensityMode, 3);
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
