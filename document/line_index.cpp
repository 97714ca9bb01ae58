#include "document/line_index.h"

#include <algorithm>

#include "console/screen.h"
#include "document/document_block.h"
#include "document/program_values.h"

namespace selfdoc {

namespace {
constexpr int kLastPickLine = 99;
}

void BuildLineIndex(ViewerState& state) {
    DocumentBlock& block = Block();
    state.TextPos = state.TextStart;
    state.TextEnd = uint16_t(DocLength() - 1);
    int n = 1;
    state.LineStart[1] = state.TextStart;
    for (long p = state.TextStart; p <= state.TextEnd; ++p) {
        state.ScanPos = uint16_t(p);
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            ++n;
            state.LineStart[n] = uint16_t(p + 1);
        } else if (n <= kLastPickLine && c == kLinkMarker && block.PickCount < kMenuPickEntries) {
            ++block.PickCount;
            state.MenuPicks[block.PickCount] = uint16_t(p);
        }
    }
    // An unterminated last line is a line too; its end entry is the closing byte's position, as
    // it is for a text that ends with a CR.
    if (state.TextStart <= state.TextEnd && TextAt(state.TextEnd) != kCarriageReturn) {
        ++n;
        state.LineStart[n] = uint16_t(state.TextEnd + 1);
    }
    state.LineCount = uint16_t(n - 1);
}

void DrawTitleRow(ViewerState& state) {
    if (state.TextStart <= 1) return;
    state.DrawColumn = 1;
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
    if (state.DrawColumn <= kScreenColumns) {
        FastWrite(uint8_t(state.DrawColumn), 1, StatusColour,
                  FillStr(' ', uint8_t(kScreenColumns + 1 - state.DrawColumn)));
    }
    FastWrite(kScreenColumns, 1, StatusColour, " ");
}

}  // namespace selfdoc
