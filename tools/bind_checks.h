// The checks that catch an author's mistakes before a reader meets them: links that lead
// nowhere are errors; lines the screen cuts, emphasis left on, a first line that turns into a
// header by accident, links without a label digit and links that another on their line hides
// are warnings.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

// `text` is a document text that fits the block (code page 437, CR line ends) and `where` the
// source position of each of its bytes; `left_margin` is the margin it is bound with. The link
// markers at `reported_links` (indices in text, ascending) have a target that is reported
// already, and their line numbers are not checked again.
Diagnostics CheckAuthorText(std::string_view text, const std::vector<SourcePosition>& where,
                            uint8_t left_margin, const std::vector<size_t>& reported_links = {});

}  // namespace selfdoc
