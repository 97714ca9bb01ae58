// A Markdown source made into the document text that goes into the block: laid out, then taken
// through the same conversion and checks as a source in the markup, with every message placed
// in the Markdown.
#pragma once

#include <string_view>

#include "tools/bind_source.h"

namespace selfdoc {

struct MarkdownOptions {
    bool contents = true;  // the contents block after the title
};

// Whether a file of this name is read as Markdown without being told: a .md or .markdown name.
bool HasMarkdownName(std::string_view path);

// False where the tool is built without the Markdown parser (then PrepareMarkdownText says how
// to bind Markdown instead).
bool MarkdownAvailable();

PreparedText PrepareMarkdownText(std::string_view source, const PrepareSettings& settings,
                                 const MarkdownOptions& markdown);

}  // namespace selfdoc
