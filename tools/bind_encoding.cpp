/*
 * Turns UTF-8 source into code page 437 in one pass, and shows such bytes as readable text again.
 * EncodeSource appends to bytes and where together, so entry n of where is the source position of
 * byte n; an unusable character still takes one byte, which keeps later positions right. Invalid
 * UTF-8 is the one thing that stops the pass early. EchoSource serves messages and is not an exact
 * inverse.
 */
#include "tools/bind_encoding.h"

#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "format/text_encoding.h"
#include "tools/bind_pictures.h"

namespace selfdoc {

namespace {

// Said once, with the first character outside code page 437.
constexpr char kConversionHint[] =
    " (iconv -f UTF-8 -t CP437//TRANSLIT DOC | iconv -f CP437 -t UTF-8 puts the nearest "
    "characters of code page 437 in the place of such characters)";

// Bytes that show as glyphs on screen but that a printer takes as commands, with what it does.
const char* PrinterMeaning(uint8_t byte) {
    switch (byte) {
        case 1:
        case 2: return "a control code, which the printer does not print";
        case 7: return "the bell: the printer beeps and prints nothing";
        case 8: return "a backspace: the printer prints the next character over the one before";
        case 11: return "a vertical tab: the paper moves on to the next vertical tab stop";
        case 12: return "a form feed: the paper moves on to the next page in mid-page";
        case 14: return "double width on: the rest of the line prints twice as wide";
        case 24: return "cancel: the printer throws away the line it holds so far";
        case 25:
        case 26: return "a control code, which the printer does not print";
        case 27: return "ESC: the printer takes it and the characters after it as a command";
        default: return nullptr;
    }
}

std::string CodePoint(char32_t ch) {
    char code[16];
    // Pads to at least four hex digits: 27 gives U+001B, and U+10FFFF still fits the buffer.
    std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
    return code;
}

}  // namespace

EncodedSource EncodeSource(std::string_view utf8) {
    EncodedSource out;
    SourcePosition at;
    bool hinted = false;
    // A leading byte order mark is skipped without counting as a column.
    size_t i = utf8.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (i < utf8.size()) {
        if (utf8[i] == '\r' || utf8[i] == '\n') {
            // CR LF is one line end, and so is a lone CR or LF; at the very end compare sees just
            // the one byte left and the step is 1.
            i += utf8.compare(i, 2, "\r\n") == 0 ? 2 : 1;
            out.bytes += '\r';
            // Recorded before the line advances, so the CR is placed at the end of its own line.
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
        // A control character is named by its code alone: its bytes could act on the terminal.
        const bool control = ch < 32 || (ch >= 127 && ch < 160);
        const std::string symbol =
            control ? "a control character" : std::string(utf8.substr(i, length));
        const int byte = UnicodeToCp437(ch);
        char placed = char(byte);
        // Byte 0 is refused along with characters that have no byte, so a NUL in the source never
        // reaches the text.
        if (byte <= 0) {
            std::string message = symbol + " (" + CodePoint(ch) + ") is not in code page 437";
            if (!hinted) message += kConversionHint;
            hinted = true;
            out.diagnostics.push_back({at, false, message});
            placed = '?';
        } else if (length > 1 && !CodeMeaning(uint8_t(byte)).empty()) {
            // A code typed directly is one byte long and passes; here a longer symbol shares its
            // byte with a code and would act as that code instead of showing.
            out.diagnostics.push_back(
                {at, false,
                 symbol + " (" + CodePoint(ch) + ") would become byte " + std::to_string(byte) +
                     ", " + CodeMeaning(uint8_t(byte)) + ": the reader cannot show this symbol"});
            placed = '?';
        }
        // A character already replaced by ? is passed over; ♀, for one, becomes byte 12 and gets
        // the form feed warning.
        if (length > 1 && placed == char(byte)) {
            if (const char* printed = PrinterMeaning(uint8_t(byte))) {
                out.printer_controls.push_back({at, true,
                                                symbol + " (" + CodePoint(ch) + ") is byte " +
                                                    std::to_string(byte) +
                                                    ", which a printer takes as " + printed +
                                                    "; the document can be printed"});
            }
        }
        out.bytes += placed;
        out.where.push_back(at);
        ++at.column;
        i += length;
    }
    // An empty source gets no CR and stays empty, so CheckDocumentText can report it as such.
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
            // Code page 437 has glyphs for these bytes too, which would not tell the author which
            // byte is meant; byte 27 shows as \x1B instead.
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
