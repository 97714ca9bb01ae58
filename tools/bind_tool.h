// selfdoc-bind as a whole: parses the command line, checks every input, and only then writes.
#pragma once

#include <string>
#include <vector>

namespace selfdoc {

// `arguments` are the words after the program name. Returns the exit code; messages go to
// standard error, --show, --extract and --help write to standard output.
int RunSelfdocBind(const std::vector<std::string>& arguments);

}  // namespace selfdoc
