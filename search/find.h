// Find and repeat: F asks for a text and finds its first occurrence in the body, R finds the
// next occurrence after the last one found.
#pragma once

#include <cstdint>
#include <string>

#include "console/run_values.h"
#include "viewer/viewer_state.h"

namespace selfdoc {

// The find text as the user typed it; the field proposes it at the next F.
extern RunObject<std::string> FindText;
// The find text with a..z made upper case; rebuilt before every search.
extern RunObject<std::string> FindTextUpper;
// True from a search's start until it matches: after a search that found nothing, still true.
extern RunValue<bool> Searching;

// The colour the found text is drawn in over body text of colour `normal`: light green on blue
// (black on light grey on a monochrome adapter). Where the body text has those colours already,
// as in scheme 14, or would look so on a terminal of 8 colours, black on light grey instead
// (light grey on black on a monochrome adapter), so the found text always stands out.
uint8_t FoundTextColour(uint8_t normal, bool colour_adapter);

// letter is 'F' or 'R'.
void FindCommand(ViewerState& state, uint8_t letter);

}  // namespace selfdoc
