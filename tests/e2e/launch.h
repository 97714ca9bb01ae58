// How the tests start the reader: on an emulated terminal, or with its output going to a pipe.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace selfdoc {

// The reader that the build made, carrying the shipped document.
inline const std::string kShippedReader = SELFDOC_PATH;

TerminalOptions ReaderOn(const std::string& program, const std::string& term, int rows = 25,
                         std::vector<std::string> arguments = {}, int columns = 80);

struct PipeResult {
    std::optional<int> exit_code;  // nothing when it did not end within the time allowed
    std::string output;            // everything it wrote to standard output
};

// Runs the program with standard input from /dev/null and standard output into a pipe.
PipeResult RunWithOutputToPipe(const std::string& program,
                               const std::vector<std::string>& arguments,
                               int timeout_ms = PtyTerminal::kDefaultWaitMs);

}  // namespace selfdoc
