#include "viewer/links.h"

#include <string>

#include "console/console.h"
#include "document/document_block.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"
#include "viewer/status_row.h"

namespace selfdoc {

namespace {

constexpr int kMaxTargetDigits = 5;

bool HasMenuPicks() { return Block().PickCount > 0; }

// Shows the line whose number follows the link marker at p in row 2, or reports
// "Invalid line number".
void GoToLine(ViewerState& state, uint16_t p) {
    std::string digits;
    for (long q = long(p) + 1; IsDigit(TextAt(q)) && q <= kTextAreaSize; ++q) {
        if (digits.size() < kMaxTargetDigits) digits += char(TextAt(q));
    }
    ParsedInteger target = digits.empty() ? ParsedInteger{0, 1} : ParseInteger(digits);
    if (target.error_position == 0 && target.value >= 1 && target.value <= state.LineCount) {
        state.LastShownLine = uint16_t(target.value - 1);
        state.TextPos = state.LineStart[target.value];
        DrawPage(state);
        return;
    }
    WriteChar(kBell);
    ShowMessage("Invalid line number");
}

}  // namespace

void FollowLink(ViewerState& state) {
    const int body_rows = ScreenRows - 2;
    long p = state.LineStart[state.LastShownLine - body_rows + 1];
    int line_ends = 0;
    for (;;) {
        if (p > state.TextEnd) return;
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            if (++line_ends >= body_rows) return;
            ++p;
        } else if (c == state.LastKey) {
            long q = p + 1;
            while (IsStyleCode(TextAt(q)) && q <= state.TextEnd) ++q;
            if (TextAt(q) == kLinkMarker) {
                GoToLine(state, uint16_t(q));
                return;
            }
            p = q;
        } else {
            ++p;
        }
    }
}

void MenuPick(ViewerState& state, int k) {
    if (!HasMenuPicks()) return;
    if (k >= 1 && k <= 9) {
        if (k <= Block().PickCount) GoToLine(state, state.MenuPicks[k]);
        return;
    }
    if (k != 0) return;
    const uint16_t first_pick = state.MenuPicks[1];
    int i = 1;
    while (i <= state.LineCount && state.LineStart[i] < first_pick) ++i;
    if (i >= state.LineCount) return;
    if (i < 9) {
        state.LastShownLine = 0;
        state.TextPos = state.LineStart[1];
    } else {
        state.LastShownLine = uint16_t(i - 9);
        state.TextPos = state.LineStart[i - 8];
    }
    DrawPage(state);
}

}  // namespace selfdoc
