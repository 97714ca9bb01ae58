// The document body as plain text, for a standard output that is not a terminal.
#pragma once

#include <string>

namespace selfdoc {

// UTF-8 with LF line ends, tabs as 8 blanks, style codes and hidden link targets left out.
std::string PlainBodyText();

}  // namespace selfdoc
