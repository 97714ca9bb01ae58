/*
 * Defines the program-wide values with their defaults; the three colours equal those in
 * default_colours, written out as literals.
 */
#include "document/program_values.h"

namespace selfdoc {

RunValue<uint8_t> ScreenRows{25};
RunValue<uint8_t> IntensityMode{3};
RunValue<uint8_t> NormalColour{15};
RunValue<uint8_t> HighlightColour{14};
RunValue<uint8_t> StatusColour{79};

RunValue<int32_t> ColourArgument{0};
RunObject<std::string> FindText;
RunValue<bool> InsertMode{true};

}  // namespace selfdoc
