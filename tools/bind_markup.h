// The markup an author types instead of control characters:
//   {b} {/b}  {u} {/u}  {i} {/i}   emphasis on and off (bytes 6/5, 3/4, 16/17: bold, underline,
//                                  italic on paper; all the highlight colour on screen)
//   {anchor NAME}                  marks its line as a link target; takes no column
//   {link NAME}, {link LINE}       the link marker and the line number of NAME's line, or LINE;
//                                  the label digit is typed before it, as in 1{link install}
//   {{                             a literal {
// A text without '{' comes out exactly as it went in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

// For messages and --help.
inline constexpr const char kMarkupSummary[] =
    "{b} {/b} {u} {/u} {i} {/i} {anchor NAME} {link NAME} {link LINE}, and {{ for a literal {";

struct MarkedText {
    std::string text;                   // code page 437, CR line ends, link targets filled in
    std::vector<SourcePosition> where;  // the source position of each byte of text
    Diagnostics diagnostics;            // errors; when there are any, text is not to be used
    // The link markers (indices in text) whose target is reported already, an anchor that is not
    // there: the checks of the text pass over their line numbers.
    std::vector<size_t> reported_links;
};

// `cp437` is the source as EncodeSource made it, `where` the source position of each of its
// bytes: the markup's characters are ASCII and stand in it as typed.
MarkedText ApplyMarkup(std::string_view cp437, const std::vector<SourcePosition>& where);

}  // namespace selfdoc
