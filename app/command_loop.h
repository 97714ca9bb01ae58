// The viewer's main line: one turn per key, from the first page until Esc.
#pragma once

#include "viewer/viewer_state.h"

namespace selfdoc {

[[noreturn]] void CommandLoop(ViewerState& state);

}  // namespace selfdoc
