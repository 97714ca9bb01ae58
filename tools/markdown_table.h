// A Markdown table drawn with box characters: each column as wide as its content, the widest
// shrunk (their cells filled to more lines) until the table fits the width, words never split.
#pragma once

#include <cstddef>
#include <vector>

#include "tools/markdown_lines.h"

namespace selfdoc {

struct TableSource {
    std::vector<std::vector<Glyphs>> rows;  // the header row first; every row as many cells
    std::vector<SourcePosition> row_where;  // where each row begins in the source
    std::vector<char> align;                // per column: 'l', 'c', 'r', or 0 for the default
};

struct DrawnTable {
    std::vector<Glyphs> lines;
    std::vector<SourcePosition> line_where;  // the source row each line draws
    size_t width = 0;                        // the columns the table takes
    bool fits = true;                        // false: its words need more than the width
};

DrawnTable DrawTable(const TableSource& table, size_t width);

}  // namespace selfdoc
