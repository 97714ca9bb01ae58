// Symbols whose code page 437 byte is one of the document's own codes. ♪ is byte 13, which the
// reader takes as a line end, ☼ byte 15, the link marker, and so on: such a symbol can never be
// shown, so binding it would silently change the text.
#pragma once

#include <string_view>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

// `utf8` is the author's source and `cp437` what EncodeDocumentText made of it (without error).
// One error for each symbol that became a code; a code typed as the control character itself is
// what the author meant and passes.
Diagnostics FindCodePictures(std::string_view utf8, std::string_view cp437);

}  // namespace selfdoc
