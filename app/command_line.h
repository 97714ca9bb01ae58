// The reader's own arguments, answered before anything else: its usage, its version and its
// licence; and the name it was started by, which its messages begin with.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace selfdoc {

// The name the reader was started by: the last part of its path (without ".exe" on Windows),
// so that a copy called guide says "guide: ...". "selfdoc" when the path is missing or empty.
std::string ProgramName(const char* path);

// The text that --help, --version or --licence asks for, when it is the one argument. Any other
// argument, and two or more, are the program's own (a colour scheme, or ignored).
std::optional<std::string> ArgumentAnswer(const std::vector<std::string>& arguments,
                                          const std::string& name);

}  // namespace selfdoc
