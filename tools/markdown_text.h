// Character-level rules of the Markdown layout: the plain forms of typography that code page 437
// lacks, and the anchor names GitHub gives headings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace selfdoc {

// The plain text that stands for `ch` when code page 437 has no glyph for it (curly quotes,
// dashes, the ellipsis, the no-break and thin spaces, the bullet that a printer takes as a bell;
// nothing for a soft hyphen or a zero-width space), or no value when `ch` goes through as it is.
std::optional<std::string_view> PlainTypography(char32_t ch);

// True for the spaces that join two words so that no line ends between them.
bool IsNoBreakSpace(char32_t ch);

// The fragment GitHub links a heading by: lower case, punctuation dropped, each blank a '-'
// ("Getting started!" -> "getting-started"). Repeats are told apart by the caller.
std::string GitHubSlug(std::string_view heading_text);

}  // namespace selfdoc
