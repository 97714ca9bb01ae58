// What the tool finds wrong in an author's document, with the place in the source it came from.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace selfdoc {

// A place in the author's source: lines and columns count from 1, a column is one character.
struct SourcePosition {
    size_t line = 1, column = 1;
};

struct Diagnostic {
    SourcePosition where;
    bool warning = false;  // a warning leaves the output written (unless --strict)
    std::string message;
};

using Diagnostics = std::vector<Diagnostic>;

bool HasErrors(const Diagnostics& diagnostics);
size_t WarningCount(const Diagnostics& diagnostics);

// "line 3, column 7: warning: ..." (no "warning: " for an error).
std::string FormatDiagnostic(const Diagnostic& diagnostic);

// In source order; of two at one place, the one found first.
void SortByPosition(Diagnostics& diagnostics);

}  // namespace selfdoc
