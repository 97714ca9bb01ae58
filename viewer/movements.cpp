#include "viewer/movements.h"

#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

// The body stands on rows 2 .. ScreenRows - 1.
int BodyRows() { return int(ScreenRows) - 2; }
uint8_t BottomBodyRow() { return uint8_t(ScreenRows - 1); }
constexpr uint8_t kTopBodyRow = 2;

// A page down puts the bottom line on top: the new bottom line is a page less one further on.
int BottomAfterPageDown(int bottom) { return bottom + BodyRows() - 1; }
// A page up puts the top line at the bottom: the line above the new top is two pages less one
// before the bottom line.
int AboveTopAfterPageUp(int bottom) { return bottom - (2 * BodyRows() - 1); }
// The line above the top of the last page, the one whose bottom row shows the last line.
int AboveLastPage(int line_count) { return line_count - BodyRows(); }

// Draws the page whose top line follows the given line (0: from line 1).
void DrawPageAfter(ViewerState& state, int line) {
    state.LastShownLine = uint16_t(line);
    state.TextPos = state.LineStart[size_t(line + 1)];
    DrawPage(state);
}

}  // namespace

void LineDown(ViewerState& state) {
    if (state.LastShownLine >= state.LineCount) return;
    ScrollBody(false);
    state.TextPos = state.LineStart[state.LastShownLine + 1];
    DrawLine(state, BottomBodyRow());
}

void LineUp(ViewerState& state) {
    const int top_line = state.LastShownLine - BodyRows() + 1;
    if (top_line <= 1) return;
    ScrollBody(true);
    state.TextPos = state.LineStart[size_t(top_line - 1)];
    // Drawing the line counts it: the bottom line ends one up.
    state.LastShownLine = uint16_t(state.LastShownLine - 2);
    DrawLine(state, kTopBodyRow);
}

void PageDown(ViewerState& state) {
    const int bottom = state.LastShownLine, line_count = state.LineCount;
    if (bottom >= line_count) return;
    if (BottomAfterPageDown(bottom) <= line_count) {
        DrawPageAfter(state, bottom - 1);
    } else {
        DrawPageAfter(state, AboveLastPage(line_count));
    }
}

void PageUp(ViewerState& state) {
    const int above_top = AboveTopAfterPageUp(state.LastShownLine);
    DrawPageAfter(state, above_top > 0 ? above_top : 0);
}

void FirstPage(ViewerState& state) { DrawPageAfter(state, 0); }

void LastPage(ViewerState& state) {
    const int above_top = AboveLastPage(state.LineCount);
    if (above_top <= 0) return;
    DrawPageAfter(state, above_top);
}

}  // namespace selfdoc
