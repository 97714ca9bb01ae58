// Printing the document, or the lines on screen, to the printer on the first parallel port, or
// exporting it to a file, with every question asked on the bottom row.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

// The whole job, from the first question to the closed output. Ends early on Esc at any question
// or field, on Esc while sending, and on every failure, always with the output closed.
void PrintDocument(ViewerState& state);

// True when the printer on the first parallel port can take data: not busy, selected, paper
// present, no error.
bool PrinterReady();

// The page number right-aligned in 73 columns, a point, and six line ends in all.
void PrintPageHeader(ViewerState& state);
void ShowPrintingBanner();

}  // namespace selfdoc
