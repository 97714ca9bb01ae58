/*
 * Tells from a path's ending alone, in either letter case, whether it names Markdown.
 */
#include "tools/markdown_source.h"

#include <cctype>
#include <string>

namespace selfdoc {

bool HasMarkdownName(std::string_view path) {
    std::string lower(path);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which it does not
    // allow.
    for (char& c : lower) c = char(std::tolower(uint8_t(c)));
    const auto ends_with = [&](std::string_view suffix) {
        return lower.size() > suffix.size() &&
               lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    return ends_with(".md") || ends_with(".markdown");
}

}  // namespace selfdoc
