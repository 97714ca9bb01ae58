// The document body as plain text, for a standard output that is not a terminal.
#pragma once

#include <string>

namespace selfdoc {

// UTF-8 with LF line ends, tabs as 8 blanks, style codes and hidden link targets left out.
std::string PlainBodyText();

// Writes PlainBodyText to standard output. Returns the exit code: 0, or 1 after saying on
// standard error why the text could not be written.
int WritePlainBodyText();

}  // namespace selfdoc
