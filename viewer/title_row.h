// Row 1: the header line's title, in the status colour, filled to the screen's width.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

// Writes the header line's title on row 1 in StatusColour; without a header line does nothing.
void DrawTitleRow(ViewerState& state);

}  // namespace selfdoc
