// The keys a PC keyboard gives, as KeyDecoder and VirtualPc::PushKey code them: a character
// 1..255, or ExtendedKeyCode(scan) for the scan codes the keyboard BIOS returns after a 0.
#pragma once

#include "console/virtual_pc.h"

namespace selfdoc {

inline bool IsPcExtendedScan(int scan) {
    // Alt-Esc, Ctrl-@, Alt-Backspace, Shift-Tab, the Alt letters and punctuation, F1..F10, the
    // cursor block and keypad, Shift/Ctrl/Alt-F1..F10, the Ctrl and Alt cursor keys, Alt-1..Alt-=,
    // F11 and F12 with their modifiers, and the rest of the enhanced keyboard's Ctrl/Alt codes.
    static constexpr struct {
        int first, last;
    } kRanges[] = {{1, 1},   {3, 3},    {14, 28},   {30, 41},   {43, 53},
                   {55, 55}, {59, 153}, {155, 155}, {157, 157}, {159, 166}};
    for (const auto& r : kRanges) {
        if (scan >= r.first && scan <= r.last) return true;
    }
    return false;
}

inline bool IsPcKey(int key) {
    if (key >= 1 && key <= 255) return true;
    return (key & ~0xFF) == 0x100 && IsPcExtendedScan(key & 0xFF);
}

}  // namespace selfdoc
