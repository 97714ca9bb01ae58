// Drawing the found text again in a highlight colour, over the page just drawn.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc {

// Redraws the FindLength characters of the find that end at FoundPos, on the given screen row
// where the page shows found_line, at the columns where the page drew them.
void HighlightFound(const ViewerState& state, uint16_t found_line, uint8_t row, uint8_t attr);

}  // namespace selfdoc
