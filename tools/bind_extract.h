// A bound document's text written back as a source an author can edit and bind again: UTF-8,
// LF line ends, every byte but the document's codes as its glyph, and '{' as "{{" so that it
// stays literal; the codes (emphasis, link marker, tab) as control characters, or as markup.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc {

struct EditableSource {
    std::string utf8;
    std::string error;    // a byte no source can bind back to; utf8 is then empty
    std::string warning;  // the text differs from what binding the source gives, or empty
};

EditableSource TextAsSource(std::string_view text);

// The same text as a source in the markup: {b} {/b} {u} {/u} {i} {/i} for the emphasis codes,
// {link lineN} for a link to body line N with {anchor lineN} at the start of that line, {{ for
// a literal {, a tab as itself and the header line as it is. A link the markup cannot write as it
// stands (leading zeros, a line outside the body) keeps its marker and digits as they are. The
// source is bound again to check it: where that does not give the same text, `warning` says why.
EditableSource TextAsMarkup(std::string_view text);

}  // namespace selfdoc
