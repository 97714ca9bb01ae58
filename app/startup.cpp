/*
 * Runs the reader from a fresh state to its exit code. RunReader resets the program state, sets up
 * console and adapter, and enters MainProcedure, which picks the colours, indexes the document and
 * hands over to the command loop. Neither of those two returns: the run ends in ExitProgram, and
 * RunReader turns the ProgramExit it catches into its result.
 */
#include "app/startup.h"

#include "app/command_loop.h"
#include "app/program_state.h"
#include "console/console.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "document/line_index.h"
#include "search/find.h"
#include "viewer/screen_values.h"
#include "viewer/title_row.h"

namespace selfdoc {

namespace {

struct SchemeColours {
    uint8_t normal, highlight, status;
};

// Scheme 5 is the colours a block carries by default.
constexpr SchemeColours kDefaultScheme = {default_colours::kNormal, default_colours::kHighlight,
                                          default_colours::kStatus};

// Indexed by scheme number. The size is tied to kLastColourScheme: raising that without adding a
// row here leaves a scheme of all zeros.
constexpr SchemeColours kSchemes[kLastColourScheme + 1] = {
    {7, 14, 112},    {7, 12, 128},  {7, 12, 64},     {7, 14, 128},  {7, 15, 30},
    kDefaultScheme,  {2, 3, 128},   {14, 15, 31},    {3, 15, 144},  {3, 15, 48},
    {31, 30, 144},   {31, 30, 112}, {31, 30, 48},    {30, 31, 112}, {26, 31, 144},
    {159, 158, 112}, {94, 95, 64},  {143, 142, 112}, {110, 111, 64}};

}  // namespace

RunValue<Intensity> IntensityMode{Intensity::EgaOrVga};
RunValue<int32_t> ColourArgument{0};

namespace {

[[noreturn]] void MainProcedure(ViewerState& state) {
    FindText.clear();
    // Kept before any scheme is set, as Shutdown clears the screen with it.
    state.StartAttr = CurrentAttr;
    if (GetVideoMode() > 7) SetTextMode(3);
    ScreenRows = uint8_t(WindowBottom());
    IntensityMode = !IsColourAdapter() ? Intensity::Monochrome
                    : !IsEgaOrVga()    ? Intensity::Cga
                                       : Intensity::EgaOrVga;
    BrightBackgroundOn(IntensityMode);
    if (IsColourAdapter()) {
        // The block stores status, normal, highlight, while SchemeColours has status last.
        StatusColour = Block().SavedColours[0];
        NormalColour = Block().SavedColours[1];
        HighlightColour = Block().SavedColours[2];
    } else {
        SetColourScheme(0);
    }
    // Two or more arguments are ignored, and the colours set above stay.
    if (ArgumentCount() == 1) {
        state.ArgText = Argument(1);
        ParsedInteger parsed = ParseInteger(state.ArgText);
        ColourArgument = parsed.value;
        // Both "5x" and "19" end here, the first by its error position, the second by the range.
        // This comes before the cursor is hidden or the title row drawn, and the exit code is
        // still 0.
        if (parsed.error_position != 0 || ColourArgument < 0 ||
            ColourArgument > kLastColourScheme) {
            WriteLineEnd();
            WriteString("Valid colours 0..");
            WriteInteger(kLastColourScheme, 0);
            WriteLineEnd();
            ExitProgram(0);
        }
        SetColourScheme(uint8_t(ColourArgument));
    }
    CursorOff();
    state.PageLength = kDefaultPageLength;
    InsertMode = true;
    state.TextStart = DetectHeaderLine();
    BuildLineIndex(state);
    state.TextPos = state.TextStart;
    DrawTitleRow(state);
    CommandLoop(state);
}

}  // namespace

void SetColourScheme(uint8_t n) {
    // A number past the table leaves the present colours as they are.
    if (n > kLastColourScheme) return;
    NormalColour = kSchemes[n].normal;
    HighlightColour = kSchemes[n].highlight;
    StatusColour = kSchemes[n].status;
}

void Shutdown(ViewerState& state) {
    BrightBackgroundOff(IntensityMode);
    CurrentAttr = state.StartAttr;
    // An int row can pass a ScreenRows of 255 and end the loop; a uint8_t would wrap to 0.
    for (int row = 1; row <= ScreenRows; ++row)
        FastWrite(1, uint8_t(row), CurrentAttr, FillStr(' ', kScreenColumns));
    MoveCursor(1, 1);
    CursorOn();
    ExitProgram(0);
}

int RunReader(VirtualPc& pc, const std::vector<std::string>& arguments) {
    SetMachine(&pc);
    ResetProgramState();
    try {
        InitConsole(arguments);
        DetectAdapter();
        SetUpCursor();
        MainProcedure(ReaderState());
    } catch (const ProgramExit& exit) {
        // Any other exception, such as KeyboardExhausted, passes through to the caller.
        return exit.code;
    }
}

}  // namespace selfdoc
