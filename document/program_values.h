// Program-wide values chosen once at start-up: the screen height, how bright backgrounds are
// made, and the three screen colours.
#pragma once

#include <cstdint>
#include <string>

namespace selfdoc {

extern uint8_t ScreenRows;
extern uint8_t IntensityMode;  // 1 monochrome, 2 CGA, 3 EGA or VGA
extern uint8_t NormalColour;
extern uint8_t HighlightColour;
extern uint8_t StatusColour;

extern int32_t ColourArgument;
extern std::string FindText;  // the find text as the user typed it
extern bool InsertMode;       // the line editor inserts (true) or overwrites

// Puts every value above back as it is when the program starts.
void ResetProgramValues();

}  // namespace selfdoc
