// Drawing document lines into the body rows 2..ScreenRows - 1.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc {

// Draws the line at TextPos into the row; TextPos moves to the next line, LastShownLine up one.
void DrawLine(ViewerState& state, uint8_t row);
// Fills the body from the line at TextPos, LastShownLine being the number of the line before it.
void DrawPage(ViewerState& state);
// Fills the body with the page whose top body row shows line top_line (1 .. LineCount + 1).
void DrawPageFrom(ViewerState& state, int top_line);
// The line in the top body row: the bottom row's LastShownLine, BodyRows() - 1 lines back.
int TopShownLine(const ViewerState& state);
// Moves the body down (insert) or up by one row; the freed row is blank in CurrentAttr.
void ScrollBody(bool insert);

}  // namespace selfdoc
