#include "console/web/browser_keys.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/virtual_pc.h"

namespace selfdoc {

namespace {

constexpr int kF1Scan = 59;

// The US keyboard's scan code of each letter a..z: what an Alt-letter reports on the PC,
// whatever the keyboard's layout.
constexpr int kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct NamedKey {
    const char* name;
    int plain;  // the PC code without modifiers
    int ctrl;   // with Ctrl, as the enhanced keyboard's BIOS reports it; -1: the plain code
};

// The named keys the PC keyboard has.
constexpr NamedKey kNamedKeys[] = {
    {"Escape", 27, -1},
    {"Enter", 13, 10},
    {"Backspace", 8, 127},
    {"Tab", 9, ExtendedKeyCode(148)},
    {"ArrowUp", ExtendedKeyCode(72), ExtendedKeyCode(141)},
    {"ArrowDown", ExtendedKeyCode(80), ExtendedKeyCode(145)},
    {"ArrowLeft", ExtendedKeyCode(75), ExtendedKeyCode(115)},
    {"ArrowRight", ExtendedKeyCode(77), ExtendedKeyCode(116)},
    {"Home", ExtendedKeyCode(71), ExtendedKeyCode(119)},
    {"End", ExtendedKeyCode(79), ExtendedKeyCode(117)},
    {"PageUp", ExtendedKeyCode(73), ExtendedKeyCode(132)},
    {"PageDown", ExtendedKeyCode(81), ExtendedKeyCode(118)},
    {"Insert", ExtendedKeyCode(82), ExtendedKeyCode(146)},
    {"Delete", ExtendedKeyCode(83), ExtendedKeyCode(147)},
};

// F1..F10 with the modifiers held: plain, Shift, Ctrl, Alt; F11 and F12 likewise.
int FunctionKeyCode(int n, const BrowserKeyEvent& event) {
    if (n <= 10) {
        const int i = n - 1;
        if (event.alt) return ExtendedKeyCode(104 + i);
        if (event.ctrl) return ExtendedKeyCode(94 + i);
        if (event.shift) return ExtendedKeyCode(84 + i);
        return ExtendedKeyCode(kF1Scan + i);
    }
    const int i = n - 11;
    if (event.alt) return ExtendedKeyCode(139 + i);
    if (event.ctrl) return ExtendedKeyCode(137 + i);
    if (event.shift) return ExtendedKeyCode(135 + i);
    return ExtendedKeyCode(133 + i);
}

// "F1".."F12" as 1..12, else 0.
int FunctionKeyNumber(const std::string& key) {
    if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
    int n = 0;
    for (size_t i = 1; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        n = n * 10 + (key[i] - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

// Alt with a letter or digit: the PC reports the physical key, so the layout does not matter
// (KeyboardEvent.code names it). 0 for any other key.
int AltKeyCode(const std::string& code) {
    if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
        return ExtendedKeyCode(kLetterScan[code[3] - 'A']);
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9') {
        // Alt-1..Alt-9 are 120..128, Alt-0 is 129.
        return ExtendedKeyCode(code[5] == '0' ? 129 : 120 + (code[5] - '1'));
    }
    return 0;
}

// The one character a KeyboardEvent.key of a printable key holds, or 0.
char32_t SingleCharacter(const std::string& key) {
    const std::u32string characters = BrowserTextCharacters(key);
    return characters.size() == 1 ? characters[0] : 0;
}

}  // namespace

std::u32string BrowserTextCharacters(const std::string& utf8) {
    std::u32string characters;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80         ? 1
                              : (lead >> 5) == 6  ? 2
                              : (lead >> 4) == 14 ? 3
                              : (lead >> 3) == 30 ? 4
                                                  : 0;
        char32_t ch = length <= 1 ? lead : lead & (0x7F >> length);
        size_t k = 1;
        for (; k < length && i + k < utf8.size(); ++k) {
            const unsigned char next = static_cast<unsigned char>(utf8[i + k]);
            if ((next >> 6) != 2) break;
            ch = (ch << 6) | (next & 0x3F);
        }
        if (length == 0 || k < length) {
            characters += U'\uFFFD';
            i += std::max<size_t>(k, 1);
            continue;
        }
        characters += ch;
        i += length;
    }
    return characters;
}

bool BrowserKeepsKey(const BrowserKeyEvent& event) {
    if (event.meta) return true;
    if (event.key == "F5" || event.key == "F11" || event.key == "F12") return true;
    if (!event.ctrl || event.alt) return false;
    // Ctrl keeps its PC meaning only on the keys the reader reads with it.
    return event.key != "PageUp" && event.key != "PageDown" && event.key != "Home" &&
           event.key != "End" && event.key != "ArrowLeft" && event.key != "ArrowRight";
}

int PcKeyFromBrowserKey(const BrowserKeyEvent& event) {
    if (BrowserKeepsKey(event)) return -1;
    for (const NamedKey& named : kNamedKeys) {
        if (event.key != named.name) continue;
        if (event.alt) return -1;
        if (event.ctrl && named.ctrl >= 0) return named.ctrl;
        if (event.shift && named.plain == 9) return ExtendedKeyCode(15);  // Shift-Tab
        return named.plain;
    }
    if (const int n = FunctionKeyNumber(event.key)) return FunctionKeyCode(n, event);
    if (event.alt) {
        const int code = AltKeyCode(event.code);
        return code != 0 ? code : -1;
    }
    const char32_t ch = SingleCharacter(event.key);
    if (ch == 0) return -1;  // "Shift", "CapsLock", "Dead", "Unidentified" ...
    return UnicodeToCp437(ch) > 0 ? UnicodeToCp437(ch) : -1;
}

}  // namespace selfdoc
