// UTF-8, as terminals, browsers and authors' files send it: one step of reading it and the
// writing of one character. The readers differ only in what they do with a step that is not a
// whole, well-formed character (wait for the rest, skip it, replace it or refuse the text).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

struct Utf8Step {
    enum Kind : uint8_t {
        Character,   // a whole sequence: `ch` is the value its bits spell
        Unfinished,  // a lead byte and continuation bytes, cut off by the end of the bytes
        Broken,      // a lead byte whose sequence a byte that is no continuation byte breaks
        Stray,       // a byte no sequence starts with: a continuation byte, C0, C1 or F5..FF
    };
    Kind kind = Stray;
    // The bytes the step covers: the whole sequence; else the lead byte and the continuation
    // bytes that followed it; 1 for a stray byte.
    size_t length = 1;
    char32_t ch = 0;

    // A whole sequence in the shortest form of a Unicode character: not an overlong form of a
    // smaller value, a surrogate or a value past U+10FFFF.
    bool WellFormed() const;
};

// The step `bytes` (not empty) starts with. An ASCII byte is a character of one byte.
Utf8Step ReadUtf8(std::string_view bytes);

constexpr size_t Utf8Length(char32_t ch) {
    return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4;
}

// Writes ch as UTF-8 at `out`, which has room for Utf8Length(ch) bytes; returns that length.
constexpr size_t EncodeUtf8(char32_t ch, char* out) {
    if (ch < 0x80) {
        out[0] = char(ch);
        return 1;
    }
    if (ch < 0x800) {
        out[0] = char(0xC0 | (ch >> 6));
        out[1] = char(0x80 | (ch & 0x3F));
        return 2;
    }
    if (ch < 0x10000) {
        out[0] = char(0xE0 | (ch >> 12));
        out[1] = char(0x80 | ((ch >> 6) & 0x3F));
        out[2] = char(0x80 | (ch & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (ch >> 18));
    out[1] = char(0x80 | ((ch >> 12) & 0x3F));
    out[2] = char(0x80 | ((ch >> 6) & 0x3F));
    out[3] = char(0x80 | (ch & 0x3F));
    return 4;
}

// Appends ch encoded as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace selfdoc
