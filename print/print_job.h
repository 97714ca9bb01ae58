// Printing the document, or the lines on screen, to LPT1, or exporting it to a file.
#pragma once

#include "document/viewer_state.h"

void PrintDocument(ViewerState& state);
