// Links and menu picks: a typed digit follows a link on screen, Alt-1..Alt-9 the menu picks,
// Alt-0 brings the first pick into view.
#pragma once

#include <cstdint>

#include "viewer/viewer_state.h"

namespace selfdoc {

// Follows the first link on screen whose label is the digit in LastKey.
void FollowLink(ViewerState& state);
void MenuPick(ViewerState& state, int k);

}  // namespace selfdoc
