#include "format/text_encoding.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "console/utf8.h"

namespace selfdoc {

// An author's text is refused at its first byte that is not well-formed UTF-8, where a reader of
// typed or pasted text would skip or replace it: the document must hold what the author meant.
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& ch) {
    const Utf8Step step = ReadUtf8(text.substr(i));
    if (!step.WellFormed()) return 0;
    ch = step.ch;
    return step.length;
}

namespace {

std::string Where(int line, int column) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
}

}  // namespace

EncodingResult EncodeDocumentText(std::string_view utf8) {
    EncodingResult result;
    int line = 1, column = 1;
    size_t i = 0;
    // A byte-order mark at the very start is an editor's mark, not text.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    while (i < utf8.size()) {
        char32_t ch = 0;
        size_t length = DecodeUtf8(utf8, i, ch);
        if (length == 0) {
            result.error = Where(line, column) + "not valid UTF-8";
            result.bytes.clear();
            return result;
        }
        i += length;
        if (ch == U'\r' || ch == U'\n') {
            if (ch == U'\r' && i < utf8.size() && utf8[i] == '\n') ++i;
            result.bytes += char(13);
            ++line;
            column = 1;
            continue;
        }
        int byte = UnicodeToCp437(ch);
        // ♪ is byte 13, which the reader takes as a line end: the text would gain a line the
        // author never wrote. Every other glyph comes back as itself when the text is shown.
        if (byte <= 0 || byte == 13) {
            char code[16];
            snprintf(code, sizeof code, "U+%04X", unsigned(ch));
            result.error = Where(line, column) + "character " + code +
                           (byte <= 0 ? " is not in code page 437"
                                      : " would become byte 13, which the reader takes as a "
                                        "line end");
            result.bytes.clear();
            return result;
        }
        result.bytes += char(byte);
        ++column;
    }
    if (!result.bytes.empty() && result.bytes.back() != char(13)) result.bytes += char(13);
    return result;
}

std::string DocumentBytesToUtf8(std::string_view bytes) {
    std::string out;
    for (char b : bytes) {
        if (b == char(13)) {
            out += '\n';
        } else {
            AppendUtf8(out, Cp437ToUnicode(uint8_t(b)));
        }
    }
    return out;
}

}  // namespace selfdoc
