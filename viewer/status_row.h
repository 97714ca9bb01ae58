// The status row at the bottom of the screen: the command summary, the viewing position and
// short messages.
#pragma once

#include <string>
#include <string_view>

#include "viewer/viewer_state.h"

namespace selfdoc {

// The fixed 79-character command summary.
const std::string& StatusText();
void ShowStatusBar();
void ShowPosition(ViewerState& state);
// Shows text for 2000 ms on the status row, then the command summary again.
void ShowMessage(std::string_view text);

}  // namespace selfdoc
