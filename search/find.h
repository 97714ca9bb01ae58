// Find and repeat: F asks for a text and finds its first occurrence in the body, R finds the
// next occurrence after the last one found.
#pragma once

#include <cstdint>
#include <string>

#include "document/viewer_state.h"

namespace selfdoc {

// The find text with a..z made upper case; rebuilt before every search.
extern std::string FindTextUpper;
// Empties FindTextUpper, as at start-up.
void ResetFind();

// letter is 'F' or 'R'.
void FindCommand(ViewerState& state, uint8_t letter);

}  // namespace selfdoc
