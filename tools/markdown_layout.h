// Markdown (CommonMark with GitHub's tables and task lists) laid out as a document in the bind
// tool's markup: the first level-1 heading as the header line, a contents block whose links are
// the menu picks, headings as emphasised lines with anchors named as GitHub names them,
// paragraphs filled to the width, lists, quotes, code, tables in box characters. The result is
// an ordinary source that the usual conversion and checks take; every character of it keeps the
// place in the Markdown it came from, so their messages point into the Markdown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

struct MarkdownSettings {
    size_t width = 80;       // the columns of a line: the screen's 80 less the left margin
    bool contents = true;    // the contents block after the title
    char header_mark = '#';  // the header line's mark, which decides printing and export
};

struct MarkdownLayout {
    std::string markup;  // UTF-8 in the bind tool's markup, LF line ends
    // For each line of `markup`: the Markdown place of each character, of the line as a whole,
    // whether the layout has already warned that it is too wide, and the heading it falls under
    // (an index into `headings`, or kNoHeading).
    std::vector<std::vector<SourcePosition>> where;
    std::vector<SourcePosition> line_where;
    std::vector<bool> width_told;
    std::vector<size_t> heading_of_line;
    struct Heading {
        std::string text;
        SourcePosition where;
    };
    std::vector<Heading> headings;
    bool has_header_line = false;
    Diagnostics diagnostics;  // what the layout itself found, at Markdown places
};

inline constexpr size_t kNoHeading = size_t(-1);

MarkdownLayout LayOutMarkdown(std::string_view source, const MarkdownSettings& settings);

}  // namespace selfdoc
