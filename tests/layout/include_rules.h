// The rules of the program's folders, checked on the includes of every source file in a tree:
// includes run downward through the layers and never sideways; the console core includes no host
// folder; only the main files and the tools reach a host from above the console; only the tools
// reach the document format; operating-system headers appear only in the host folders, the tools
// and the main files. The tests, the benchmark and the fuzz targets include what they test or
// drive and their own support.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace selfdoc {

enum class IncludeRule {
    Upward,               // a file includes from a higher layer
    Sideways,             // from another folder of its own layer (print and search)
    CoreIncludesHost,     // the console core includes a host folder
    HostIncludesHost,     // a host folder includes another, where no reason is given for it
    HostFromAbove,        // a layer above the console, not a main file, includes a host folder
    FormatInTheReader,    // the reader's code includes the document format, which it does not link
    OutsideTheProgram,    // a quoted include names no folder of the program
    SystemHeader,         // an operating-system header outside the hosts, tools and main files
    BeyondTheTestsReach,  // a test, the benchmark or a fuzz target includes what it neither
                          // tests nor drives
};

const char* IncludeRuleName(IncludeRule rule);

struct IncludeViolation {
    IncludeRule rule;
    std::string where;  // "path:line includes name", the path relative to the tree
};

struct IncludeCheck {
    int files = 0;                             // sources read
    std::vector<IncludeViolation> violations;  // in path and line order
};

// Reads every source (.cpp, .h) of the program's folders, the tests, the benchmark and the fuzz
// targets under `root`.
IncludeCheck CheckIncludes(const std::filesystem::path& root);

// The violations of one rule, one a line, for a test's failure message.
std::string ViolationsOf(const std::vector<IncludeViolation>& all, IncludeRule rule);

}  // namespace selfdoc
