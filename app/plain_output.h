// The document body as plain text, for a standard output that is not a terminal; and writing
// the reader's texts there.
#pragma once

#include <string>

namespace selfdoc {

// UTF-8 with LF line ends, tabs as 8 blanks, style codes and hidden link targets left out.
std::string PlainBodyText();

// Writes text to standard output. Returns the exit code: 0, or 1 after saying on standard error,
// after the program's name, why it could not be written.
int WriteToStandardOutput(const std::string& text, const std::string& name);

// Writes PlainBodyText to standard output. Returns the exit code: 0, or 1 after saying on
// standard error, after the program's name, why the text could not be written.
int WritePlainBodyText(const std::string& name);

}  // namespace selfdoc
