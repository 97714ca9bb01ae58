// Moving the view: a line down or up (the body scrolled one row, one line drawn), a page down
// or up (the body redrawn, one line of the old page kept on screen), the first and the last
// page. Each leaves LastShownLine and TextPos as the page renderer left them, and does nothing
// where the view cannot move. They need a body: ScreenRows of 3 or more.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

void LineDown(ViewerState& state);
void LineUp(ViewerState& state);
void PageDown(ViewerState& state);
void PageUp(ViewerState& state);
void FirstPage(ViewerState& state);
void LastPage(ViewerState& state);

}  // namespace selfdoc
