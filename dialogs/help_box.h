// The help box over the page, shown by F1.
#pragma once

#include <string>

#include "viewer/viewer_state.h"

namespace selfdoc {

// What row 8 of the box says after "<P>rint : ", by the document's print permissions.
std::string PrintAvailabilityText();

// Draws the help box with its shadow over the body, waits for a key, throws away every key
// waiting and draws the same page again.
void ShowHelp(ViewerState& state);

}  // namespace selfdoc
