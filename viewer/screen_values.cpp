/*
 * Holds the screen values, starting from 25 rows and the default colours until start-up sets them.
 */
#include "viewer/screen_values.h"

#include "document/document_block.h"

namespace selfdoc {

RunValue<uint8_t> ScreenRows{25};
RunValue<uint8_t> NormalColour{default_colours::kNormal};
RunValue<uint8_t> HighlightColour{default_colours::kHighlight};
RunValue<uint8_t> StatusColour{default_colours::kStatus};

}  // namespace selfdoc
