#include "tools/bind_pictures.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"

namespace selfdoc {

namespace {

// What each of the document's codes does in the reader; empty for an ordinary byte.
const char* CodeMeaning(uint8_t byte) {
    switch (byte) {
        case 3:
        case 6:
        case 16: return "which switches emphasis on";
        case 4:
        case 5:
        case 17: return "which switches emphasis off";
        case 9: return "a tab (8 blanks)";
        case 10: return "a line feed when printed or exported";
        case 13: return "a line end";
        case 15: return "the link marker, which hides the digits after it";
        default: return "";
    }
}

// The length of the UTF-8 character whose lead byte is `lead` (the text is known to be valid).
size_t CharacterLength(uint8_t lead) {
    return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

Diagnostics FindCodePictures(std::string_view utf8, std::string_view cp437) {
    Diagnostics found;
    SourcePosition where;
    size_t i = utf8.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    // Every character gave one byte, and every line end (LF, CR LF or CR) one CR.
    for (size_t j = 0; i < utf8.size() && j < cp437.size(); ++j) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            i += utf8.compare(i, 2, "\r\n") == 0 ? 2 : 1;
            ++where.line;
            where.column = 1;
            continue;
        }
        const size_t length = CharacterLength(uint8_t(utf8[i]));
        const uint8_t byte = uint8_t(cp437[j]);
        if (length > 1 && *CodeMeaning(byte) != '\0') {
            std::string symbol(utf8.substr(i, length));
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", unsigned(Cp437ToUnicode(byte)));
            found.push_back({where, false,
                             symbol + " (" + code + ") would become byte " + std::to_string(byte) +
                                 ", " + CodeMeaning(byte) +
                                 ": the reader cannot show this symbol"});
        }
        i += length;
        ++where.column;
    }
    return found;
}

}  // namespace selfdoc
