// What the dialogs, the find and the print job write over the status row: questions, prompts and
// banners, the edit field, and messages, each in a fixed attribute that ignores the colour scheme.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/screen.h"

namespace selfdoc {

constexpr uint8_t kPromptAttr = MakeAttr(14, 1);  // 30: questions, prompts, banners; yellow on blue
constexpr uint8_t kFieldAttr = MakeAttr(15, 1);   // 31: edit fields, "Searching"; white on blue
constexpr uint8_t kMessageAttr = MakeAttr(0, 15);  // 240: messages; black on bright white

// Writes text from column 1 of the bottom row; only the text's own cells change, the rest of the
// row keeps what it showed.
void ShowPrompt(std::string_view text, uint8_t attr = kPromptAttr);

}  // namespace selfdoc
