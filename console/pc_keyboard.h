// The PC keyboard as the program reads it. A key is a character 0..255, or an extended key: the
// keyboard BIOS reports it as a 0 followed by a scan code, one code per key and modifier. Every
// host (the terminal's key table, the Windows console, the browser) and every script of keys
// turns what it gets into these codes through this one table.
#pragma once

#include <cstdint>
#include <string_view>

namespace selfdoc {

// An extended key as VirtualPc::TypeKey takes it: the scan code above the character range.
constexpr int ExtendedKeyCode(int scan) { return 0x100 | scan; }

// The characters of the keys that type a control character (the same as the Ctrl-letter).
namespace pc_char {
constexpr uint8_t kCtrlE = 5;       // the wheel of some terminals (st): a line down, as in less
constexpr uint8_t kBackspace = 8;   // Ctrl-H
constexpr uint8_t kTab = 9;         // Ctrl-I
constexpr uint8_t kCtrlEnter = 10;  // Ctrl-J
constexpr uint8_t kEnter = 13;      // Ctrl-M
constexpr uint8_t kCtrlY = 25;      // ... and a line up
constexpr uint8_t kEsc = 27;        // Ctrl-[
constexpr uint8_t kSpace = 32;
constexpr uint8_t kCtrlBackspace = 127;  // DEL
}  // namespace pc_char

// Scan codes. Below 84 a code is the key's own position on the keyboard (an Alt-letter reports
// its key's code, as do the keys that have no character); from 84 on the codes stand for a key
// with a modifier held.
namespace pc_scan {
// The keys themselves.
constexpr uint8_t kEsc = 1;
constexpr uint8_t kDigit1 = 2;  // the digit row 1..9, 0, then minus and equals: 2..13
constexpr uint8_t kEquals = 13;
constexpr uint8_t kBackspace = 14;
constexpr uint8_t kTab = 15;  // also Shift-Tab, which has no character
constexpr uint8_t kQ = 16;    // the letter rows: Q..P 16..25, A..L 30..38, Z..M 44..50
constexpr uint8_t kEnter = 28;
constexpr uint8_t kA = 30;
constexpr uint8_t kBackquote = 41;
constexpr uint8_t kBackslash = 43;
constexpr uint8_t kZ = 44;
constexpr uint8_t kSlash = 53;
constexpr uint8_t kKeypadStar = 55;
constexpr uint8_t kF1 = 59;  // F1..F10 are 59..68
constexpr uint8_t kF10 = 68;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kKeypadMinus = 74;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kKeypadCentre = 76;  // the keypad's 5 with Num Lock off
constexpr uint8_t kRight = 77;
constexpr uint8_t kKeypadPlus = 78;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
// The positions of F11 and F12; the BIOS reports the keys as kF11 and kF12.
constexpr uint8_t kF11Key = 87;
constexpr uint8_t kF12Key = 88;

// A key with a modifier.
constexpr uint8_t kCtrlAt = 3;    // Ctrl-@ (Ctrl-2): the character 0, so the BIOS reports the key
constexpr uint8_t kShiftF1 = 84;  // Shift-F1..F10 are 84..93, Ctrl- 94..103, Alt- 104..113
constexpr uint8_t kCtrlF1 = 94;
constexpr uint8_t kAltF1 = 104;
constexpr uint8_t kCtrlLeft = 115;
constexpr uint8_t kCtrlRight = 116;
constexpr uint8_t kCtrlEnd = 117;
constexpr uint8_t kCtrlPgDn = 118;
constexpr uint8_t kCtrlHome = 119;
constexpr uint8_t kAlt1 = 120;  // Alt-1..Alt-9 are 120..128, then Alt-0, Alt-minus, Alt-equals
constexpr uint8_t kAlt9 = 128;
constexpr uint8_t kAlt0 = 129;
constexpr uint8_t kCtrlPgUp = 132;
// F11 and F12 are 133, 134; with Shift 135, 136; with Ctrl 137, 138; with Alt 139, 140.
constexpr uint8_t kF11 = 133;
constexpr uint8_t kShiftF11 = 135;
constexpr uint8_t kCtrlF11 = 137;
constexpr uint8_t kAltF11 = 139;
constexpr uint8_t kCtrlUp = 141;
constexpr uint8_t kCtrlDown = 145;
constexpr uint8_t kCtrlIns = 146;
constexpr uint8_t kCtrlDel = 147;
constexpr uint8_t kCtrlTab = 148;
constexpr uint8_t kAltHome = 151;
constexpr uint8_t kAltUp = 152;
constexpr uint8_t kAltPgUp = 153;
constexpr uint8_t kAltLeft = 155;
constexpr uint8_t kAltRight = 157;
constexpr uint8_t kAltEnd = 159;
constexpr uint8_t kAltDown = 160;
constexpr uint8_t kAltPgDn = 161;
constexpr uint8_t kAltIns = 162;
constexpr uint8_t kAltDel = 163;
constexpr uint8_t kAltKeypadEnter = 166;  // the highest code the enhanced keyboard gives
}  // namespace pc_scan

// The modifier a key's code is chosen by. The PC has one code per key and modifier: with several
// held, Alt counts over Ctrl over Shift.
enum class PcModifier { kPlain, kShift, kCtrl, kAlt };

constexpr PcModifier StrongestModifier(bool shift, bool ctrl, bool alt) {
    return alt     ? PcModifier::kAlt
           : ctrl  ? PcModifier::kCtrl
           : shift ? PcModifier::kShift
                   : PcModifier::kPlain;
}

// The scan code of function key n (1..12) with the modifier.
constexpr uint8_t FunctionKeyScan(int n, PcModifier modifier) {
    constexpr uint8_t kFirstOfTen[] = {pc_scan::kF1, pc_scan::kShiftF1, pc_scan::kCtrlF1,
                                       pc_scan::kAltF1};
    constexpr uint8_t kFirstOfTwo[] = {pc_scan::kF11, pc_scan::kShiftF11, pc_scan::kCtrlF11,
                                       pc_scan::kAltF11};
    const int m = int(modifier);
    return uint8_t(n <= 10 ? kFirstOfTen[m] + (n - 1) : kFirstOfTwo[m] + (n - 11));
}

// The cursor block, plain and with Ctrl and Alt as the enhanced keyboard's BIOS reports them;
// Shift leaves the plain code.
struct NavigationKey {
    uint8_t plain, ctrl, alt;
};
inline constexpr NavigationKey kNavigationKeys[] = {
    {pc_scan::kHome, pc_scan::kCtrlHome, pc_scan::kAltHome},
    {pc_scan::kUp, pc_scan::kCtrlUp, pc_scan::kAltUp},
    {pc_scan::kPgUp, pc_scan::kCtrlPgUp, pc_scan::kAltPgUp},
    {pc_scan::kLeft, pc_scan::kCtrlLeft, pc_scan::kAltLeft},
    {pc_scan::kRight, pc_scan::kCtrlRight, pc_scan::kAltRight},
    {pc_scan::kEnd, pc_scan::kCtrlEnd, pc_scan::kAltEnd},
    {pc_scan::kDown, pc_scan::kCtrlDown, pc_scan::kAltDown},
    {pc_scan::kPgDn, pc_scan::kCtrlPgDn, pc_scan::kAltPgDn},
    {pc_scan::kIns, pc_scan::kCtrlIns, pc_scan::kAltIns},
    {pc_scan::kDel, pc_scan::kCtrlDel, pc_scan::kAltDel},
};

// The code of the cursor-block key whose plain code is `plain`, with the modifier; 0 when
// `plain` is no key of the block.
constexpr uint8_t NavigationKeyScan(uint8_t plain, PcModifier modifier) {
    for (const NavigationKey& key : kNavigationKeys) {
        if (key.plain != plain) continue;
        return modifier == PcModifier::kAlt    ? key.alt
               : modifier == PcModifier::kCtrl ? key.ctrl
                                               : plain;
    }
    return 0;
}

// The rows of the US layout's keys that Alt gives a code with, each from the scan code of its
// first key. Alt-letters report the letter's key whatever the layout in use.
struct CharacterKeyRow {
    std::string_view characters;
    uint8_t first_scan;
};
inline constexpr CharacterKeyRow kCharacterKeyRows[] = {
    {"1234567890-=", pc_scan::kDigit1},
    {"qwertyuiop", pc_scan::kQ},
    {"asdfghjkl", pc_scan::kA},
    {"zxcvbnm", pc_scan::kZ},
};

// The scan code of the key that types `ch` (a digit, minus, equals, or a letter of either case);
// 0 for any other character.
constexpr uint8_t CharacterKeyScan(char ch) {
    if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    for (const CharacterKeyRow& row : kCharacterKeyRows) {
        if (const size_t i = row.characters.find(ch); i != std::string_view::npos)
            return uint8_t(row.first_scan + i);
    }
    return 0;
}

// The character of the key with that scan code, as CharacterKeyScan knows them (lower case); 0
// for any other key.
constexpr char CharacterOfKey(int scan) {
    for (const CharacterKeyRow& row : kCharacterKeyRows) {
        if (scan >= row.first_scan && scan < row.first_scan + int(row.characters.size()))
            return row.characters[size_t(scan - row.first_scan)];
    }
    return 0;
}

// The scan code Alt gives with the key that types `ch`: Alt-1..Alt-0, Alt-minus and Alt-equals
// are 120..131, an Alt-letter is the letter's key; 0 where Alt makes no code with it.
constexpr uint8_t AltScanCode(char ch) {
    const uint8_t scan = CharacterKeyScan(ch);
    if (scan == 0) return 0;
    return scan <= pc_scan::kEquals ? uint8_t(scan - pc_scan::kDigit1 + pc_scan::kAlt1) : scan;
}

}  // namespace selfdoc
