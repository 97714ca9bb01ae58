#include "console/utf8.h"

namespace selfdoc {

namespace {

// The bytes of a sequence that starts with `lead`; 0 where no well-formed sequence starts so
// (C0 and C1 could only start overlong forms of ASCII, F5..F7 only values past U+10FFFF).
size_t SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

}  // namespace

bool Utf8Step::WellFormed() const {
    if (kind != Character) return false;
    static constexpr char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    return ch >= kSmallest[length] && ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
}

Utf8Step ReadUtf8(std::string_view bytes) {
    const uint8_t lead = uint8_t(bytes[0]);
    const size_t length = SequenceLength(lead);
    if (length == 0) return Utf8Step{Utf8Step::Stray, 1, 0};
    char32_t ch = length == 1 ? lead : char32_t(lead) & (0x7Fu >> length);
    for (size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return Utf8Step{Utf8Step::Unfinished, i, 0};
        const uint8_t next = uint8_t(bytes[i]);
        if ((next & 0xC0) != 0x80) return Utf8Step{Utf8Step::Broken, i, 0};
        ch = (ch << 6) | (next & 0x3F);
    }
    return Utf8Step{Utf8Step::Character, length, ch};
}

void AppendUtf8(std::string& out, char32_t ch) {
    char bytes[4];
    out.append(bytes, EncodeUtf8(ch, bytes));
}

}  // namespace selfdoc
