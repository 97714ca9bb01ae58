#include "hosts/windows/console_keys.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/pc_keyboard.h"

namespace selfdoc {

namespace {

namespace state = console_key_state;

// The number (1..12) of the function key whose scan code the console reports; 0 for other keys.
int FunctionKeyNumber(int scan) {
    if (scan >= pc_scan::kF1 && scan <= pc_scan::kF10) return scan - pc_scan::kF1 + 1;
    if (scan == pc_scan::kF11Key || scan == pc_scan::kF12Key) return scan - pc_scan::kF11Key + 11;
    return 0;
}

bool IsModifierOrLock(uint16_t virtual_key) {
    switch (virtual_key) {
        case 0x10:
        case 0x11:
        case 0x12:  // Shift, Ctrl, Alt
        case 0x14:
        case 0x90:
        case 0x91:  // Caps Lock, Num Lock, Scroll Lock
        case 0x5B:
        case 0x5C:
        case 0x5D:  // the Windows keys, the menu key
        case 0xA0:
        case 0xA1:
        case 0xA2:
        case 0xA3:
        case 0xA4:
        case 0xA5: return true;
        default: return false;
    }
}

// Alt with a key, as AltScanCode gives it. The character decides where there is one (a layout's
// letters sit on other keys); else the key's position. 0 when Alt makes no PC code with this key.
int AltKeyCode(const ConsoleKeyEvent& event) {
    const char16_t ch = event.character;
    if (ch == 0) return AltScanCode(CharacterOfKey(event.scan_code));
    return ch < 0x80 ? AltScanCode(char(ch)) : 0;
}

}  // namespace

int PcKeyFromConsoleKey(const ConsoleKeyEvent& event) {
    if (!event.key_down || IsModifierOrLock(event.virtual_key)) return -1;
    const uint32_t s = event.control_state;
    const bool shift = (s & state::kShift) != 0;
    const bool ctrl = (s & (state::kLeftCtrl | state::kRightCtrl)) != 0;
    const bool alt = (s & (state::kLeftAlt | state::kRightAlt)) != 0;
    const int scan = event.scan_code;
    const char16_t ch = event.character;

    // AltGr reaches programs as Right Alt with Left Ctrl: a character it makes is just typed.
    const bool alt_gr = (s & state::kRightAlt) && (s & state::kLeftCtrl) && ch != 0;
    if (const int n = FunctionKeyNumber(scan); n != 0)
        return ExtendedKeyCode(FunctionKeyScan(n, StrongestModifier(shift, ctrl, alt)));
    if (alt && !alt_gr) {
        if (const int code = AltKeyCode(event); code != 0) return ExtendedKeyCode(code);
    }
    // Some consoles report Esc without its character.
    if (scan == pc_scan::kEsc) return pc_char::kEsc;
    if (scan == pc_scan::kTab && shift && !ctrl && !alt) return ExtendedKeyCode(pc_scan::kTab);
    // The keypad with Num Lock on types its digits; with it off, and the grey keys (those carry
    // the enhanced-key flag; the PC codes are the same), have no character and move. With Ctrl
    // the cursor block gives codes of its own, the centre key its plain one.
    if (ch == 0 && scan >= pc_scan::kHome && scan <= pc_scan::kDel &&
        scan != pc_scan::kKeypadMinus && scan != pc_scan::kKeypadPlus) {
        if (ctrl) {
            if (const int code = NavigationKeyScan(uint8_t(scan), PcModifier::kCtrl); code != 0)
                return ExtendedKeyCode(code);
        }
        return ExtendedKeyCode(scan);
    }
    if (ch == 0) return -1;
    return UnicodeToCp437(char32_t(ch));
}

int WheelLines::Turn(int delta) {
    if ((delta > 0 && rest_ < 0) || (delta < 0 && rest_ > 0)) rest_ = 0;
    const int total = rest_ + delta * kLinesPerNotch;
    const int lines = total / kNotch;
    rest_ = total % kNotch;
    return -std::clamp(lines, -kLargestMove, kLargestMove);
}

}  // namespace selfdoc
