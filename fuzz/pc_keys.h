// The keys a PC keyboard gives, as KeyDecoder and VirtualPc::PushKey code them: a character
// 1..255, or ExtendedKeyCode(scan) for the scan codes the keyboard BIOS returns after a 0.
#pragma once

#include "console/pc_keyboard.h"

namespace selfdoc {

inline bool IsPcExtendedScan(int scan) {
    // Alt-Esc, Ctrl-@, Alt-Backspace, Shift-Tab, the Alt letters and punctuation, F1..F10, the
    // cursor block and keypad, Shift/Ctrl/Alt-F1..F10, the Ctrl and Alt cursor keys, Alt-1..Alt-=,
    // F11 and F12 with their modifiers, and the rest of the enhanced keyboard's Ctrl/Alt codes.
    using namespace pc_scan;
    static constexpr struct {
        int first, last;
    } kRanges[] = {{kEsc, kEsc},           {kCtrlAt, kCtrlAt},
                   {kBackspace, kEnter},   {kA, kBackquote},
                   {kBackslash, kSlash},   {kKeypadStar, kKeypadStar},
                   {kF1, kAltPgUp},        {kAltLeft, kAltLeft},
                   {kAltRight, kAltRight}, {kAltEnd, kAltKeypadEnter}};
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
