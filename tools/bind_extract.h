// A bound document's text written back as a source an author can edit and bind again: UTF-8,
// LF line ends, the document's codes (emphasis, link marker, tab) as the control characters
// themselves, every other byte as its glyph, and '{' as "{{" so that it stays literal.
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

}  // namespace selfdoc
