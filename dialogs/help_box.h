// The help box over the page, shown by F1.
#pragma once

#include "document/viewer_state.h"

void ShowHelp(ViewerState& state);
