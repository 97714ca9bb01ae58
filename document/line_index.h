// The line table and menu picks, built in one pass over the text at start-up.
#pragma once

#include "document/viewer_state.h"

namespace selfdoc {

// Reads the text from state.TextStart on; fills TextPos, TextEnd, LineStart, LineCount,
// MenuPicks and the block's PickCount.
void BuildLineIndex(ViewerState& state);

}  // namespace selfdoc
