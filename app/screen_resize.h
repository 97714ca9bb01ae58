// A new screen height between commands: the terminal was resized while the reader ran.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

// Takes the host's new height as ScreenRows and draws the title row, the page from the same top
// line and the status row for it. Page moves, finds, links and the help box then use it.
void TakeNewScreenHeight(ViewerState& state);

}  // namespace selfdoc
