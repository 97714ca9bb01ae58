/*
 * Writes a bound text as UTF-8 that EncodeSource can read back, one byte at a time, and gives up
 * at the first byte that cannot make the return trip.
 */
#include "tools/bind_extract.h"

#include <cstdint>

#include "console/cp437.h"
#include "document/document_block.h"
#include "document/style_codes.h"

namespace selfdoc {

namespace {

bool IsOwnCode(uint8_t c) { return IsStyleByte(c) || c == kTab || c == kLinkMarker; }

}  // namespace

EditableSource TextAsSource(std::string_view text) {
    EditableSource source;
    size_t line = 1, column = 1;
    for (const char ch : text) {
        const uint8_t c = uint8_t(ch);
        if (c == kCarriageReturn) {
            source.utf8 += '\n';
            ++line;
            column = 1;
            continue;
        }
        // Byte 0 shows as a blank and byte 10 (a line feed) as ◙, and each would bind back as
        // something else.
        if (c == 0 || c == 10) {
            source.error = "line " + std::to_string(line) + ", column " + std::to_string(column) +
                           ": byte " + std::to_string(c) +
                           " has no UTF-8 form that binds back to it; --extract without --utf8 "
                           "writes the bytes as they are";
            // Cleared so that half a document is not taken for a whole one.
            source.utf8.clear();
            return source;
        }
        if (c == '{') {
            source.utf8 += "{{";
        } else if (IsOwnCode(c)) {
            // The raw control character is the code itself; its glyph would be just a symbol to
            // EncodeSource.
            source.utf8 += ch;
        } else {
            AppendUtf8(source.utf8, Cp437ToUnicode(c));
        }
        // Columns count bytes of the text, so a brace advances by one though two are written.
        ++column;
    }
    if (!text.empty() && uint8_t(text.back()) != kCarriageReturn) {
        source.warning = "the text does not end with a line end; binding it again adds one";
    }
    return source;
}

}  // namespace selfdoc
