// Find and repeat: F asks for a text and finds it, R finds its next occurrence.
#pragma once

#include <cstdint>

#include "document/viewer_state.h"

void FindCommand(ViewerState& state, uint8_t letter);
