// Printing the document, or the lines on screen, to the printer on the first parallel port, or
// exporting it to a file, with every question asked on the bottom row.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

// The whole job, from the first question to the closed output. Ends early on Esc at any question
// or field, on Esc while sending, and on every failure, always with the output closed.
void PrintDocument(ViewerState& state);

}  // namespace selfdoc
