// The screen as the viewer draws it: its height, and the colour scheme's three attributes. Set
// at start-up (the height again at every resize); read by everything that draws.
#pragma once

#include <cstdint>

#include "console/run_values.h"

namespace selfdoc {

extern RunValue<uint8_t> ScreenRows;       // rows on screen: title, body rows, status row
extern RunValue<uint8_t> NormalColour;     // the body text
extern RunValue<uint8_t> HighlightColour;  // emphasized text and links
extern RunValue<uint8_t> StatusColour;     // the title row and the status row

// The body stands on rows kTopBodyRow .. ScreenRows - 1, between the title row and the status
// row. BodyRows is below one on a screen too short for a body.
constexpr int kTopBodyRow = 2;
inline int BodyRows() { return int(ScreenRows) - 2; }

}  // namespace selfdoc
