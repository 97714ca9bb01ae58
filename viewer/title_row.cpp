/*
 * Draws the title cell by cell from the text before TextStart, overwriting DrawColumn and ScanPos,
 * then blanks the rest of the row.
 */
#include "viewer/title_row.h"

#include <algorithm>
#include <string>

#include "console/screen.h"
#include "document/document_block.h"
#include "viewer/screen_values.h"

namespace selfdoc {

void DrawTitleRow(ViewerState& state) {
    if (state.TextStart <= 1) return;
    state.DrawColumn = 1;
    // The first character and the last one before TextStart are left out: a TextStart of 12 gives
    // positions 2 to 10.
    for (long p = 2; p <= long(state.TextStart) - 2; ++p) {
        state.ScanPos = uint16_t(p);
        if (state.DrawColumn > kScreenColumns) break;  // the rest of a long title is not shown
        const uint8_t c = TextAt(p);
        if (c == kTab) {
            FastWrite(
                uint8_t(state.DrawColumn), 1, StatusColour,
                FillStr(' ', uint8_t(std::min(kTabWidth, kScreenColumns + 1 - state.DrawColumn))));
            state.DrawColumn += kTabWidth;
        } else {
            FastWrite(uint8_t(state.DrawColumn), 1, StatusColour, std::string(1, char(c)));
            state.DrawColumn += 1;
        }
    }
    // A tab may carry DrawColumn past the edge, where the count of blanks would go negative.
    if (state.DrawColumn <= kScreenColumns) {
        FastWrite(uint8_t(state.DrawColumn), 1, StatusColour,
                  FillStr(' ', uint8_t(kScreenColumns + 1 - state.DrawColumn)));
    }
    FastWrite(kScreenColumns, 1, StatusColour, " ");
}

}  // namespace selfdoc
