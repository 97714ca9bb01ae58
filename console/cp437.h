// Code page 437, the PC character set: the glyph of every byte as a Unicode character, and back.
#pragma once

#include <cstdint>
#include <string>

#include "console/utf8.h"  // the glyphs go on as UTF-8: AppendUtf8

namespace selfdoc {

// The glyph shown for a byte. Byte 0 shows as a blank; 1..31 and 127 as the PC's pictures.
char32_t Cp437ToUnicode(uint8_t byte);
// The byte whose glyph is ch, or -1. The control characters U+0001..U+001F and U+007F give
// themselves, so do their glyphs (U+263A gives 1); U+0000 gives 0.
int UnicodeToCp437(char32_t ch);

}  // namespace selfdoc
