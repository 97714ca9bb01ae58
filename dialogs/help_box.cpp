#include "dialogs/help_box.h"

#include <algorithm>
#include <string_view>

#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

constexpr uint8_t kShade = 178;
constexpr uint8_t kShadowAttr = 112;  // black on light grey on every adapter

// Writes into the body rows only: on a screen too short for the box, the box is cut at the last
// body row, so the title and status rows stay as they are and the page redraw restores all of it.
void BoxWrite(int col, int row, uint8_t attr, std::string_view text) {
    if (row < 2 || row > int(ScreenRows) - 1) return;
    FastWrite(uint8_t(col), uint8_t(row), attr, text);
}

struct HelpLine {
    int row, col;
    bool title;
    const char* text;
};

constexpr HelpLine kCommonLines[] = {
    {4, 36, true, "- Help -"},
    {6, 22, true, "           Orrin Pagewares          "},
    {10, 20, false, "<F>ind  : find text within the document"},
    {12, 20, false, "<R>epeat: repeat last find operation"},
    {19, 19, false, "Colors: run program with parameter of 0..18"},
    {20, 31, false, "for different colors"},
    {22, 26, true, "- Press any key to exit help -"},
};

constexpr HelpLine kMenuPickLines[] = {
    {14, 20, false, "Alt-0   : move to main menu"},
    {16, 20, false, "Alt-1 .. Alt-9 : move directly to main"},
    {17, 37, false, "menu picks"},
};

constexpr HelpLine kHomeEndLines[] = {
    {14, 20, false, "Home    : go to start of document"},
    {16, 20, false, "End     : go to end of document"},
};

void DrawBox(uint8_t box_attr, uint8_t title_attr) {
    for (int row = 3; row <= 22; ++row) BoxWrite(15, row, box_attr, FillStr(' ', 50));
    for (int row = 4; row <= 22; ++row)
        BoxWrite(14, row, kShadowAttr, std::string(1, char(kShade)));
    BoxWrite(14, 23, kShadowAttr, FillStr(char(kShade), 50));
    BoxWrite(18, 5, title_attr, FillStr(' ', 43));
    const auto write = [&](const HelpLine& line) {
        BoxWrite(line.col, line.row, line.title ? title_attr : box_attr, line.text);
    };
    for (const HelpLine& line : kCommonLines) write(line);
    BoxWrite(20, 8, box_attr, "<P>rint : " + PrintAvailabilityText());
    if (Block().PickCount > 0) {
        for (const HelpLine& line : kMenuPickLines) write(line);
    } else {
        for (const HelpLine& line : kHomeEndLines) write(line);
    }
}

}  // namespace

std::string PrintAvailabilityText() {
    if (Block().FileAllowed) return "send to the printer or to a file";
    if (Block().PrintAllowed) return "print the document or the screen";
    return "is Not Available now   ";
}

void ShowHelp(ViewerState& state) {
    const uint8_t back = IsColourAdapter() ? 1 : 0;
    DrawBox(MakeAttr(15, back), MakeAttr(14, back));
    // Any key closes the box; it and every key typed ahead are thrown away.
    WaitForKey();
    while (KeyWaiting()) GetKey();
    DrawPageFrom(state, std::max(1, TopShownLine(state)));
}

}  // namespace selfdoc
