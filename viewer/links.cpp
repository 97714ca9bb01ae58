#include "viewer/links.h"

#include <string>

#include "console/console.h"
#include "document/document_block.h"
#include "document/page_layout.h"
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
    const long digits_end = PastDigits(long(p) + 1, kTextAreaSize);
    for (long q = long(p) + 1; q < digits_end; ++q) {
        if (digits.size() < kMaxTargetDigits) digits += char(TextAt(q));
    }
    ParsedInteger target = digits.empty() ? ParsedInteger{0, 1} : ParseInteger(digits);
    if (target.error_position == 0 && target.value >= 1 && target.value <= state.LineCount) {
        DrawPageFrom(state, int(target.value));
        return;
    }
    WriteChar(kBell);
    ShowMessage("Invalid line number");
}

}  // namespace

void FollowLink(ViewerState& state) {
    const int body_rows = BodyRows();
    long p = state.LineStart[size_t(TopShownLine(state))];
    int line_ends = 0;
    for (;;) {
        if (p > state.TextEnd) return;
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            if (++line_ends >= body_rows) return;
            ++p;
        } else if (c == state.LastKey) {
            // A label: the key's character, then past its style codes a link marker.
            const long q = PastStyleCodes(p + 1, state.TextEnd);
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
    // The menu is where the first pick is. i is the first line that starts at or after it,
    // normally the line after the one that holds the pick (a pick follows its label). With the
    // pick in one of the last two lines, nothing moves.
    const uint16_t first_pick = state.MenuPicks[1];
    int i = 1;
    while (i <= state.LineCount && state.LineStart[i] < first_pick) ++i;
    if (i >= state.LineCount) return;
    // The pick's line, i - 1, goes to the eighth body row (screen row 9), with seven lines of
    // the menu's lead-in above it; a pick within the first eight lines shows on the first page.
    DrawPageFrom(state, i < 9 ? 1 : i - 8);
}

}  // namespace selfdoc
