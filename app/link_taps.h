// A tap (or click) on a link's label in the page: the keys that follow the link tapped. The
// reader follows a digit to the first link on screen with that label, so where an earlier link on
// screen has the same digit, the keys first scroll it off the top, then press the digit.
#pragma once

#include <vector>

#include "viewer/viewer_state.h"

namespace selfdoc {

// The PC keys (as VirtualPc::TypeKey takes them) that follow the link whose label is shown at
// screen column `col`, row `row` (1-based; a column either side counts too, as a finger is wide);
// none where no label is shown there. Where the earlier link cannot be scrolled away (it is on the
// same line, or the page cannot scroll that far), the digit alone, which reaches the earlier one,
// as pressing it does.
std::vector<int> KeysForTapAt(const ViewerState& state, int row, int col);

}  // namespace selfdoc
