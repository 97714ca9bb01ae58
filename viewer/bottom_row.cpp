/*
 * Writes prompts at the bottom row, wherever ScreenRows puts it now.
 */
#include "viewer/bottom_row.h"

#include "viewer/screen_values.h"

namespace selfdoc {

void ShowPrompt(std::string_view text, uint8_t attr) { FastWrite(1, ScreenRows, attr, text); }

}  // namespace selfdoc
