#include "tools/bind_encoding.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "document/text_encoding.h"
#include "tools/bind_pictures.h"

namespace selfdoc {

namespace {

// Said once, with the first character outside code page 437.
constexpr char kConversionHint[] =
    " (iconv -f UTF-8 -t CP437//TRANSLIT DOC | iconv -f CP437 -t UTF-8 puts the nearest "
    "characters of code page 437 in the place of such characters)";

std::string CodePoint(char32_t ch) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
    return code;
}

}  // namespace

EncodedSource EncodeSource(std::string_view utf8) {
    EncodedSource out;
    SourcePosition at;
    bool hinted = false;
    size_t i = utf8.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < utf8.size()) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            i += utf8.compare(i, 2, "\r\n") == 0 ? 2 : 1;
            out.bytes += '\r';
            out.where.push_back(at);
            ++at.line;
            at.column = 1;
            continue;
        }
        char32_t ch = 0;
        const size_t length = DecodeUtf8(utf8, i, ch);
        if (length == 0) {
            // Bytes that are no text at all: nothing after them can be placed.
            out.error = "line " + std::to_string(at.line) + ", column " +
                        std::to_string(at.column) + ": not valid UTF-8";
            out.diagnostics.clear();
            return out;
        }
        const std::string symbol(utf8.substr(i, length));
        const int byte = UnicodeToCp437(ch);
        char placed = char(byte);
        if (byte <= 0) {
            std::string message = symbol + " (" + CodePoint(ch) + ") is not in code page 437";
            if (!hinted) message += kConversionHint;
            hinted = true;
            out.diagnostics.push_back({at, false, message});
            placed = '?';
        } else if (length > 1 && !CodeMeaning(uint8_t(byte)).empty()) {
            out.diagnostics.push_back(
                {at, false,
                 symbol + " (" + CodePoint(ch) + ") would become byte " + std::to_string(byte) +
                     ", " + CodeMeaning(uint8_t(byte)) + ": the reader cannot show this symbol"});
            placed = '?';
        }
        out.bytes += placed;
        out.where.push_back(at);
        ++at.column;
        i += length;
    }
    if (!out.bytes.empty() && out.bytes.back() != '\r') {
        out.bytes += '\r';
        out.where.push_back(at);
    }
    return out;
}

std::string EchoSource(std::string_view cp437) {
    std::string out;
    for (const char c : cp437) {
        const uint8_t byte = uint8_t(c);
        if (byte == 9) {
            out += "\\t";
        } else if (byte < 32 || byte == 127) {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02X", unsigned(byte));
            out += code;
        } else {
            AppendUtf8(out, Cp437ToUnicode(byte));
        }
    }
    return out;
}

}  // namespace selfdoc
