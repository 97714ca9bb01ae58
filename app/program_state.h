// What a run of the reader starts from: the run's record, and the one reset of every value the
// program keeps for the whole run (each module's RunValues, the document block included).
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

// The command loop's record of the current run. Large (the line table), so not on the stack.
ViewerState& ReaderState();

// Ends a print job a run left open, then puts every program-wide value, the record and the
// document block back as they are when the program starts (the block as StartupBlock() holds it).
// RunReader calls it first, so that two runs in one process behave as two fresh starts.
void ResetProgramState();

}  // namespace selfdoc
