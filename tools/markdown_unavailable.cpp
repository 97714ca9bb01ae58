// The Windows tool is built without a Markdown parser: it says where Markdown can be bound.
#include "tools/markdown_source.h"

namespace selfdoc {

bool MarkdownAvailable() { return false; }

PreparedText PrepareMarkdownText(std::string_view, const PrepareSettings&, const MarkdownOptions&) {
    PreparedText prepared;
    prepared.error =
        "this selfdoc-bind reads no Markdown; bind the Markdown with selfdoc-bind on Linux "
        "(with --viewer naming this reader, for a .exe or a page), or write the document in "
        "the markup (see --help)";
    return prepared;
}

}  // namespace selfdoc
