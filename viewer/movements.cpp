#include "viewer/movements.h"

#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

uint8_t BottomBodyRow() { return uint8_t(ScreenRows - 1); }

// A page down puts the bottom line on top: the new bottom line is a page less one further on.
int BottomAfterPageDown(int bottom) { return bottom + BodyRows() - 1; }
// A page up puts the top line at the bottom: the line above the new top is two pages less one
// before the bottom line.
int AboveTopAfterPageUp(int bottom) { return bottom - (2 * BodyRows() - 1); }
// The line above the top of the last page, the one whose bottom row shows the last line.
int AboveLastPage(int line_count) { return line_count - BodyRows(); }

}  // namespace

void LineDown(ViewerState& state) {
    if (state.LastShownLine >= state.LineCount) return;
    ScrollBody(false);
    state.TextPos = state.LineStart[state.LastShownLine + 1];
    DrawLine(state, BottomBodyRow());
}

void LineUp(ViewerState& state) {
    const int top_line = TopShownLine(state);
    if (top_line <= 1) return;
    ScrollBody(true);
    state.TextPos = state.LineStart[size_t(top_line - 1)];
    // After the scroll the bottom row shows the line before LastShownLine: one off. DrawLine adds
    // one for the line it draws on top, so one more comes off first: 2 off, one up once drawn.
    state.LastShownLine = uint16_t(state.LastShownLine - 2);
    DrawLine(state, uint8_t(kTopBodyRow));
}

void PageDown(ViewerState& state) {
    const int bottom = state.LastShownLine, line_count = state.LineCount;
    if (bottom >= line_count) return;
    if (BottomAfterPageDown(bottom) <= line_count) {
        DrawPageFrom(state, bottom);
    } else {
        DrawPageFrom(state, AboveLastPage(line_count) + 1);
    }
}

void PageUp(ViewerState& state) {
    const int above_top = AboveTopAfterPageUp(state.LastShownLine);
    DrawPageFrom(state, (above_top > 0 ? above_top : 0) + 1);
}

void FirstPage(ViewerState& state) { DrawPageFrom(state, 1); }

void LastPage(ViewerState& state) {
    const int above_top = AboveLastPage(state.LineCount);
    if (above_top <= 0) return;
    DrawPageFrom(state, above_top + 1);
}

}  // namespace selfdoc
