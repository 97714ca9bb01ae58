// Symbols whose code page 437 byte is one of the document's own codes. ♪ is byte 13, which the
// reader takes as a line end, ☼ byte 15, the link marker, and so on: such a symbol can never be
// shown, so binding it would silently change the text. A code typed as the control character
// itself is what the author meant and passes.
#pragma once

#include <cstdint>
#include <string>

namespace selfdoc {

// What the byte does in the reader ("a line end", ...); empty for an ordinary byte.
std::string CodeMeaning(uint8_t byte);

}  // namespace selfdoc
