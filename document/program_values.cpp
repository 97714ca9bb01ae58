#include "document/program_values.h"

namespace selfdoc {

// The values the program starts with; ResetProgramValues gives the same.
uint8_t ScreenRows = 25;
uint8_t IntensityMode = 3;
uint8_t NormalColour = 15;
uint8_t HighlightColour = 14;
uint8_t StatusColour = 79;

int32_t ColourArgument = 0;
std::string FindText;
bool InsertMode = true;

void ResetProgramValues() {
    ScreenRows = 25;
    IntensityMode = 3;
    NormalColour = 15;
    HighlightColour = 14;
    StatusColour = 79;
    ColourArgument = 0;
    FindText.clear();
    InsertMode = true;
}

}  // namespace selfdoc
