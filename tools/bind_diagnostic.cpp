/*
 * Counts, formats and orders the findings about an author's document; a finding that is not a
 * warning is an error, and one is enough for HasErrors.
 */
#include "tools/bind_diagnostic.h"

#include <algorithm>

namespace selfdoc {

bool HasErrors(const Diagnostics& diagnostics) {
    return std::any_of(diagnostics.begin(), diagnostics.end(),
                       [](const Diagnostic& d) { return !d.warning; });
}

size_t WarningCount(const Diagnostics& diagnostics) {
    return size_t(std::count_if(diagnostics.begin(), diagnostics.end(),
                                [](const Diagnostic& d) { return d.warning; }));
}

std::string FormatDiagnostic(const Diagnostic& diagnostic) {
    return "line " + std::to_string(diagnostic.where.line) + ", column " +
           std::to_string(diagnostic.where.column) + ": " +
           (diagnostic.warning ? "warning: " : "") + diagnostic.message;
}

void SortByPosition(Diagnostics& diagnostics) {
    // Equal places compare false both ways, and only a stable sort is then sure to keep them in
    // the order they were found. Columns matter only within one line.
    std::stable_sort(diagnostics.begin(), diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                         if (a.where.line != b.where.line) return a.where.line < b.where.line;
                         return a.where.column < b.where.column;
                     });
}

}  // namespace selfdoc
