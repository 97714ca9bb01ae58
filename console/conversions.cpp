// Number conversion and letter case, as the console services define them.
#include <cstdint>
#include <string>

#include "console/console.h"

namespace selfdoc {

namespace {

int HexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

ParsedInteger Error(size_t index) { return ParsedInteger{0, int(index) + 1}; }

}  // namespace

// Leading blanks, an optional sign, then decimal digits, or "$" and hexadecimal digits. A decimal
// value must lie in the signed 32-bit range; a hexadecimal one may use all 32 bits (so $FFFFFFFF
// is -1). Errors give the 1-based position of the first bad character, or one past the end.
ParsedInteger ParseInteger(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    if (i >= text.size()) return Error(i);
    const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 2147483648ull : 2147483647ull);
    uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit =
            hex ? HexValue(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return Error(i);
        magnitude = magnitude * (hex ? 16 : 10) + uint64_t(digit);
        if (magnitude > limit) return Error(i);
    }
    uint32_t bits = uint32_t(magnitude);
    if (negative) bits = uint32_t(0) - bits;
    return ParsedInteger{int32_t(bits), 0};
}

std::string IntegerToText(long value, int width) {
    std::string digits = std::to_string(value);
    if (width > 0 && int(digits.size()) < width)
        digits.insert(0, size_t(width) - digits.size(), ' ');
    return digits;
}

uint8_t UpperCaseChar(uint8_t ch) {
    return (ch >= 'a' && ch <= 'z') ? uint8_t(ch - 'a' + 'A') : ch;
}

}  // namespace selfdoc
