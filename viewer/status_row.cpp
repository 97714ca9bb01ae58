#include "viewer/status_row.h"

#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "viewer/bottom_row.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {
constexpr int kMessageMs = 2000;
}

const std::string& StatusText() {
    static const std::string text = std::string(17, ' ') + "<F>ind, <R>epeat, " + "F1: Help, " +
                                    char(24) + "/" + char(25) + "," +
                                    "PgUp/Dn,Hm/End, Esc: quit L:  ";
    return text;
}

void ShowStatusBar() {
    FastWrite(1, ScreenRows, StatusColour, StatusText());
    // The summary starts with 17 blanks: columns 1..7 are ShowPosition's " More.." or " End   ",
    // and "<P>rint, " fills columns 9..17 where the document may be printed, else they stay blank.
    if (Block().PrintAllowed || Block().FileAllowed)
        FastWrite(9, ScreenRows, StatusColour, "<P>rint, ");
}

void ShowPosition(ViewerState& state) {
    const uint8_t kept = CurrentAttr;
    CurrentAttr = StatusColour;
    FastWrite(1, ScreenRows, CurrentAttr,
              state.LastShownLine < state.LineCount ? " More.." : " End   ");
    // Right-aligned so that it ends in column 79: a number of five digits starts one column
    // earlier instead of running into the last column, where the console would scroll the screen.
    const std::string number = IntegerToText(state.LastShownLine, 4);
    MoveCursor(kScreenColumns - int(number.size()), ScreenRows);
    WriteString(number);
    FastWrite(kScreenColumns, ScreenRows, CurrentAttr, " ");
    CurrentAttr = kept;
}

void ShowMessage(std::string_view text) {
    ShowPrompt(std::string(text) + " ", kMessageAttr);
    DelayMs(kMessageMs);
    ShowStatusBar();
}

}  // namespace selfdoc
