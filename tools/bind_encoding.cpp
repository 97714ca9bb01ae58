#include "tools/bind_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "console/cp437.h"
#include "format/text_encoding.h"
#include "tools/bind_pictures.h"

namespace selfdoc {

namespace {

// Said once, with the first character outside code page 437. TRANSLIT finds a near character
// for some (Greek μ becomes u) but writes ? for the letters of most other scripts, and the bind
// then succeeds: the hint must say so.
constexpr char kIconvCp437Hint[] =
    " (the reader can show only the characters of code page 437; iconv -f UTF-8 -t "
    "CP437//TRANSLIT DOC | iconv -f CP437 -t UTF-8 puts a near character in the place of some, "
    "but turns the letters of other scripts, such as Cyrillic or Japanese, into ?)";
constexpr char kPlainCp437Hint[] =
    " (the reader can show only the characters of code page 437: write such characters another "
    "way or leave them out)";
constexpr char kSaveAsUtf8[] = "save the file as UTF-8 (in Notepad: File, Save as, Encoding UTF-8)";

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

// A character of code page 437 at 32 or above (which every printer prints) that looks like the
// printer control's glyph, or 0 where none does.
char32_t NearPrintingGlyph(uint8_t byte) {
    switch (byte) {
        case 7: return U'∙';
        case 8: return U'■';
        case 24: return U'^';
        case 25: return U'v';
        case 26: return U'>';
        case 27: return U'<';
        default: return 0;
    }
}

std::string CodePoint(char32_t ch) {
    char code[16];
    // Pads to at least four hex digits: 27 gives U+001B, and U+10FFFF still fits the buffer.
    std::snprintf(code, sizeof code, "U+%04X", unsigned(ch));
    return code;
}

std::string Named(char32_t ch) {
    std::string glyph;
    AppendUtf8(glyph, ch);
    return glyph + " (" + CodePoint(ch) + ")";
}

std::string PrinterAdvice(uint8_t byte) {
    const char32_t near = NearPrintingGlyph(byte);
    if (near == 0) return "; no character of code page 437 that looks like it prints";
    return "; " + Named(near) + " looks like it and prints";
}

// What an 8-bit file that is not UTF-8 most likely is, from its bytes 128..255: Latin-1 has no
// printable characters in 128..159, Windows-1252 has them there but for five.
const char* LikelyEightBitSet(std::string_view file) {
    bool c1 = false;
    for (const char ch : file) {
        const uint8_t b = uint8_t(ch);
        if (b < 0x80 || b >= 0xA0) continue;
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D) return nullptr;
        c1 = true;
    }
    return c1 ? "WINDOWS-1252" : "ISO-8859-1";
}

// Reads the source one character at a time. A line mostly outside code page 437 (a line of
// another script) is one message, not one for each of its characters.
class SourceEncoder {
public:
    SourceEncoder(std::string_view utf8, HintStyle hints) : utf8_(utf8), hints_(hints) {}

    EncodedSource Run() {
        size_t i = utf8_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
        while (i < utf8_.size()) {
            if (utf8_[i] == '\r' || utf8_[i] == '\n') {
                i += utf8_.compare(i, 2, "\r\n") == 0 ? 2 : 1;
                EndLine();
                Put('\r');
                ++at_.line;
                at_.column = 1;
                continue;
            }
            i += Character(i);
        }
        EndLine();
        if (!out_.bytes.empty() && out_.bytes.back() != '\r') Put('\r');
        ReportNotUtf8();
        return std::move(out_);
    }

private:
    // The character at utf8_[i]; returns its length in bytes.
    size_t Character(size_t i) {
        char32_t ch = 0;
        const size_t length = DecodeUtf8(utf8_, i, ch);
        ++line_characters_;
        if (length == 0) {
            // A byte that is no text: it stands as one '?', so the places after it stay true.
            if (not_utf8_ == 0) first_not_utf8_ = {at_, uint8_t(utf8_[i])};
            ++not_utf8_;
            Advance('?');
            return 1;
        }
        if (length > 1) multi_byte_ = true;
        // A control character is named by its code alone: its bytes could act on the terminal.
        const bool control = ch < 32 || (ch >= 127 && ch < 160);
        const std::string symbol = control ? "a control character" : Named(ch);
        const int byte = UnicodeToCp437(ch);
        if (byte <= 0) {
            line_refused_.push_back({at_, symbol + (control ? " (" + CodePoint(ch) + ")" : "")});
            Advance('?');
            return length;
        }
        if (length > 1 && !CodeMeaning(uint8_t(byte)).empty()) {
            Error(symbol + " would become byte " + std::to_string(byte) + ", " +
                  CodeMeaning(uint8_t(byte)) + ": the reader cannot show this symbol");
            Advance('?');
            return length;
        }
        if (const char* printed = length > 1 ? PrinterMeaning(uint8_t(byte)) : nullptr) {
            out_.printer_controls.push_back(
                {at_, true,
                 symbol + " is byte " + std::to_string(byte) + ", which a printer takes as " +
                     printed + "; the document can be printed" + PrinterAdvice(uint8_t(byte))});
        }
        Advance(char(byte));
        return length;
    }

    void Put(char byte) {
        out_.bytes += byte;
        out_.where.push_back(at_);
    }
    void Advance(char byte) {
        Put(byte);
        ++at_.column;
    }
    void Error(std::string message) {
        out_.diagnostics.push_back({at_, false, std::move(message)});
    }

    std::string Cp437Hint() {
        if (hinted_) return "";
        hinted_ = true;
        return hints_ == HintStyle::Iconv ? kIconvCp437Hint : kPlainCp437Hint;
    }

    // The characters of the line that code page 437 lacks, each on its own or, where they are
    // most of the line, together.
    void EndLine() {
        const size_t refused = line_refused_.size();
        if (refused > 1 && 2 * refused > line_characters_) {
            const Refused& first = line_refused_.front();
            out_.diagnostics.push_back(
                {first.where, false,
                 std::to_string(refused) + " of the " + std::to_string(line_characters_) +
                     " characters of this line are not in code page 437, the first " +
                     first.symbol + Cp437Hint()});
        } else {
            for (const Refused& r : line_refused_) {
                out_.diagnostics.push_back(
                    {r.where, false, r.symbol + " is not in code page 437" + Cp437Hint()});
            }
        }
        line_refused_.clear();
        line_characters_ = 0;
    }

    // Said once, at the first byte that is no UTF-8, with what the file most likely is.
    void ReportNotUtf8() {
        if (not_utf8_ == 0) return;
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", unsigned(first_not_utf8_.byte));
        std::string message =
            std::string("not valid UTF-8 (byte ") + byte +
            (not_utf8_ > 1
                 ? ", and " + std::to_string(not_utf8_ - 1) +
                       (not_utf8_ == 2 ? " more such byte" : " more such bytes") + " in the file)"
                 : ")");
        const char* set = multi_byte_ ? nullptr : LikelyEightBitSet(utf8_);
        if (set && hints_ == HintStyle::Iconv) {
            message += std::string("; the file reads as ") + set + ": iconv -f " + set +
                       " -t UTF-8 DOC > DOC.utf8 makes a UTF-8 copy to bind";
        } else if (set) {
            message += std::string("; the file reads as ") + set + ": " + kSaveAsUtf8;
        } else {
            message += std::string("; ") + kSaveAsUtf8;
        }
        out_.diagnostics.push_back({first_not_utf8_.where, false, message});
    }

    struct Refused {
        SourcePosition where;
        std::string symbol;
    };
    struct NotUtf8 {
        SourcePosition where;
        uint8_t byte = 0;
    };

    std::string_view utf8_;
    HintStyle hints_;
    EncodedSource out_;
    SourcePosition at_;
    std::vector<Refused> line_refused_;
    size_t line_characters_ = 0;
    bool hinted_ = false;
    bool multi_byte_ = false;  // a sequence that is UTF-8 beyond ASCII: the file is no 8-bit set
    size_t not_utf8_ = 0;
    NotUtf8 first_not_utf8_;
};

}  // namespace

EncodedSource EncodeSource(std::string_view utf8, HintStyle hints) {
    return SourceEncoder(utf8, hints).Run();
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
