// The bytes of a document's text that switch emphasis on and off, in three pairs. On screen each
// one that switches on shows the text after it in the highlight colour and each one that switches
// off in the normal colour, whatever its pair; the printer turns each pair into a style of its
// own; the preparation tool writes them for the markup {u}, {b} and {i}.
#pragma once

#include <cstdint>

namespace selfdoc {

// One kind of emphasis: the byte that switches it on and the one that switches it off.
struct StylePair {
    uint8_t on, off;
};
inline constexpr StylePair kUnderline{3, 4};
inline constexpr StylePair kBold{6, 5};  // "emphasized" to the printer
inline constexpr StylePair kItalic{16, 17};
inline constexpr StylePair kStylePairs[] = {kUnderline, kBold, kItalic};

// One of the six. The reader asks its block's StyleCodes set instead (IsStyleCode), which holds
// these; this is for code that writes the set or reads a text outside a block.
constexpr bool IsStyleByte(uint8_t c) {
    for (const StylePair& pair : kStylePairs) {
        if (c == pair.on || c == pair.off) return true;
    }
    return false;
}

// The three that switch a style on.
constexpr bool SwitchesStyleOn(uint8_t c) {
    return c == kUnderline.on || c == kBold.on || c == kItalic.on;
}

}  // namespace selfdoc
