#include "app/link_taps.h"

#include <cstdlib>

#include "console/pc_keyboard.h"
#include "console/virtual_pc.h"
#include "document/document_block.h"
#include "document/page_layout.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

// A label the digit keys can reach: a character followed (past any style codes) by a link
// marker, as the reader looks for one; where it shows, and on which screen line.
struct Label {
    uint8_t digit;
    int line;    // 0 for the top body line
    int column;  // 1-based; past the last column when the line is cut before it
};

// The labels on screen in text order, as the reader's walk for a digit meets them.
std::vector<Label> LabelsOnScreen(const ViewerState& state, int body_rows) {
    std::vector<Label> labels;
    const int top = TopShownLine(state);
    if (top < 1 || top > int(state.LineCount)) return labels;
    long p = state.LineStart[size_t(top)];
    int line = 0, column = 1 + Block().LeftMargin;
    while (p <= state.TextEnd && line < body_rows) {
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            ++line;
            column = 1 + Block().LeftMargin;
            ++p;
            continue;
        }
        const long q = PastStyleCodes(p + 1, state.TextEnd);
        if (IsDigit(c) && TextAt(q) == kLinkMarker) labels.push_back({c, line, column});
        const PageStep step = PageStepAt(p, kTextAreaSize - 1);
        column += step.columns;
        p = step.next;
    }
    return labels;
}

}  // namespace

std::vector<int> KeysForTapAt(const ViewerState& state, int row, int col) {
    const int body_rows = BodyRows();
    if (body_rows < 1 || row < kTopBodyRow || row >= kTopBodyRow + body_rows) return {};
    const std::vector<Label> labels = LabelsOnScreen(state, body_rows);
    const Label* tapped = nullptr;
    for (const Label& label : labels) {
        if (label.line != row - kTopBodyRow || label.column > kScreenColumns) continue;
        const int distance = std::abs(label.column - col);
        if (distance <= 1 && (!tapped || distance < std::abs(tapped->column - col)))
            tapped = &label;
    }
    if (!tapped) return {};
    // The last earlier label with the same digit decides how far to scroll.
    const Label* earlier = nullptr;
    for (const Label& label : labels) {
        if (&label == tapped) break;
        if (label.digit == tapped->digit) earlier = &label;
    }
    std::vector<int> keys;
    if (earlier && earlier->line < tapped->line &&
        int(state.LastShownLine) + earlier->line + 1 <= int(state.LineCount)) {
        keys.assign(size_t(earlier->line + 1), ExtendedKeyCode(pc_scan::kDown));
    }
    keys.push_back(tapped->digit);
    return keys;
}

}  // namespace selfdoc
