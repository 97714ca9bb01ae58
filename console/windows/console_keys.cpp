#include "console/windows/console_keys.h"

#include "console/cp437.h"
#include "console/virtual_pc.h"

namespace selfdoc {

namespace {

namespace state = console_key_state;

constexpr int kEscScan = 1;
constexpr int kTabScan = 15;
constexpr int kF1Scan = 59, kF10Scan = 68, kF11Scan = 87, kF12Scan = 88;
constexpr int kHomeScan = 71, kDelScan = 83;

// The US keyboard's scan code of each letter a..z: what an Alt-letter reports on the PC,
// whatever the keyboard's layout.
constexpr uint8_t kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

bool IsLetterScan(int scan) {
    return (scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50);
}

// Home..Del on the keypad or the grey keys (those carry the enhanced-key flag; the PC codes are
// the same) with Ctrl, as the enhanced keyboard's BIOS reports them; 0 where it reports the plain
// key's code.
int CtrlNavigationScan(int scan) {
    switch (scan) {
        case 71: return 119;  // Home
        case 72: return 141;  // Up
        case 73: return 132;  // PgUp
        case 75: return 115;  // Left
        case 77: return 116;  // Right
        case 79: return 117;  // End
        case 80: return 145;  // Down
        case 81: return 118;  // PgDn
        case 82: return 146;  // Ins
        case 83: return 147;  // Del
        default: return 0;
    }
}

// F1..F12 with the modifiers held: plain, Shift, Ctrl, Alt.
int FunctionKeyCode(int scan, bool shift, bool ctrl, bool alt) {
    if (scan >= kF1Scan && scan <= kF10Scan) {
        const int n = scan - kF1Scan;
        if (alt) return 104 + n;
        if (ctrl) return 94 + n;
        if (shift) return 84 + n;
        return scan;
    }
    const int n = scan - kF11Scan;  // F11, F12
    if (alt) return 139 + n;
    if (ctrl) return 137 + n;
    if (shift) return 135 + n;
    return 133 + n;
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

// Alt with a key: Alt-digits are 120..129 (Alt-1..Alt-9, Alt-0), Alt-letters the letter's scan
// code, Alt-F1..F10 104..113. The character decides where there is one (a layout's letters sit
// on other keys); else the key's position. 0 when Alt makes no PC code with this key.
int AltKeyCode(const ConsoleKeyEvent& event) {
    const char16_t ch = event.character;
    const int scan = event.scan_code;
    if (ch >= u'1' && ch <= u'9') return 120 + (ch - u'1');
    if (ch == u'0') return 129;
    const char16_t lower = (ch >= u'A' && ch <= u'Z') ? char16_t(ch - u'A' + u'a') : ch;
    if (lower >= u'a' && lower <= u'z') return kLetterScan[lower - u'a'];
    if (ch == u'-') return 130;
    if (ch == u'=') return 131;
    if (ch == 0) {
        if (scan >= 2 && scan <= 11) return 120 + (scan - 2);
        if (scan == 12 || scan == 13) return 130 + (scan - 12);
        if (IsLetterScan(scan)) return scan;
    }
    return 0;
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
    if ((scan >= kF1Scan && scan <= kF10Scan) || scan == kF11Scan || scan == kF12Scan) {
        return ExtendedKeyCode(FunctionKeyCode(scan, shift, ctrl, alt));
    }
    if (alt && !alt_gr) {
        if (const int code = AltKeyCode(event); code != 0) return ExtendedKeyCode(code);
    }
    // Some consoles report Esc without its character.
    if (scan == kEscScan) return 27;
    if (scan == kTabScan && shift && !ctrl && !alt) return ExtendedKeyCode(kTabScan);
    // The keypad with Num Lock on types its digits; with it off, and the grey keys, have no
    // character and move.
    if (ch == 0 && scan >= kHomeScan && scan <= kDelScan && scan != 74 && scan != 78) {
        if (ctrl) {
            if (const int code = CtrlNavigationScan(scan); code != 0) return ExtendedKeyCode(code);
        }
        return ExtendedKeyCode(scan);
    }
    if (ch == 0) return -1;
    return UnicodeToCp437(char32_t(ch));
}

}  // namespace selfdoc
