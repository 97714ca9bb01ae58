// Program-wide values chosen once at start-up: the screen height, how bright backgrounds are
// made, and the three screen colours.
#pragma once

#include <cstdint>
#include <string>

#include "console/run_values.h"

namespace selfdoc {

extern RunValue<uint8_t> ScreenRows;
extern RunValue<uint8_t> IntensityMode;  // 1 monochrome, 2 CGA, 3 EGA or VGA
extern RunValue<uint8_t> NormalColour;
extern RunValue<uint8_t> HighlightColour;
extern RunValue<uint8_t> StatusColour;

extern RunValue<int32_t> ColourArgument;
extern RunObject<std::string> FindText;  // the find text as the user typed it
extern RunValue<bool> InsertMode;       // the line editor inserts (true) or overwrites

}  // namespace selfdoc
