// The line table and menu picks, built in one pass over the text at start-up, and the title row.
#pragma once

#include "document/viewer_state.h"

namespace selfdoc {

// Reads the text from state.TextStart on; fills TextPos, TextEnd, LineStart, LineCount,
// MenuPicks and the block's PickCount.
void BuildLineIndex(ViewerState& state);
// Writes the header line's title on row 1 in StatusColour; without a header line does nothing.
void DrawTitleRow(ViewerState& state);

}  // namespace selfdoc
