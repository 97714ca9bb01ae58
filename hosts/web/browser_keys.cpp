#include "hosts/web/browser_keys.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/pc_keyboard.h"
#include "console/utf8.h"

namespace selfdoc {

namespace {

struct NamedKey {
    const char* name;
    int plain;  // the PC code without modifiers
    int ctrl;   // with Ctrl, as the enhanced keyboard's BIOS reports it; -1: the plain code
};

// The named keys the PC keyboard has.
constexpr NamedKey kNamedKeys[] = {
    {"Escape", pc_char::kEsc, -1},
    {"Enter", pc_char::kEnter, pc_char::kCtrlEnter},
    {"Backspace", pc_char::kBackspace, pc_char::kCtrlBackspace},
    {"Tab", pc_char::kTab, ExtendedKeyCode(pc_scan::kCtrlTab)},
    {"ArrowUp", ExtendedKeyCode(pc_scan::kUp), ExtendedKeyCode(pc_scan::kCtrlUp)},
    {"ArrowDown", ExtendedKeyCode(pc_scan::kDown), ExtendedKeyCode(pc_scan::kCtrlDown)},
    {"ArrowLeft", ExtendedKeyCode(pc_scan::kLeft), ExtendedKeyCode(pc_scan::kCtrlLeft)},
    {"ArrowRight", ExtendedKeyCode(pc_scan::kRight), ExtendedKeyCode(pc_scan::kCtrlRight)},
    {"Home", ExtendedKeyCode(pc_scan::kHome), ExtendedKeyCode(pc_scan::kCtrlHome)},
    {"End", ExtendedKeyCode(pc_scan::kEnd), ExtendedKeyCode(pc_scan::kCtrlEnd)},
    {"PageUp", ExtendedKeyCode(pc_scan::kPgUp), ExtendedKeyCode(pc_scan::kCtrlPgUp)},
    {"PageDown", ExtendedKeyCode(pc_scan::kPgDn), ExtendedKeyCode(pc_scan::kCtrlPgDn)},
    {"Insert", ExtendedKeyCode(pc_scan::kIns), ExtendedKeyCode(pc_scan::kCtrlIns)},
    {"Delete", ExtendedKeyCode(pc_scan::kDel), ExtendedKeyCode(pc_scan::kCtrlDel)},
};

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
        return ExtendedKeyCode(AltScanCode(code[3]));
    if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
        return ExtendedKeyCode(AltScanCode(code[5]));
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
        const Utf8Step step = ReadUtf8(std::string_view(utf8).substr(i));
        // A whole sequence is kept as it is, even one that is not well-formed: the page encodes
        // a lone surrogate of a script string as one, and it becomes one '?' like any character
        // code page 437 lacks.
        characters += step.kind == Utf8Step::Character ? step.ch : U'\uFFFD';
        i += step.length;
    }
    return characters;
}

bool ProgramReadsPcKey(int pc_key) {
    if (pc_key < 0) return false;
    if (pc_key < 256) {
        // Backspace, Enter and Esc; Ctrl-E and Ctrl-Y move a line as the wheel of some terminals
        // does; the field takes 32..125, and the commands and answers are among them.
        return pc_key == pc_char::kBackspace || pc_key == pc_char::kEnter ||
               pc_key == pc_char::kEsc || pc_key == pc_char::kCtrlE || pc_key == pc_char::kCtrlY ||
               (pc_key >= 32 && pc_key <= 125);
    }
    const int scan = pc_key & 0xFF;
    // The field editor's keys, read as they come.
    constexpr int kEditing[] = {pc_scan::kLeft, pc_scan::kRight, pc_scan::kHome,
                                pc_scan::kEnd,  pc_scan::kIns,   pc_scan::kDel};
    if (std::find(std::begin(kEditing), std::end(kEditing), scan) != std::end(kEditing))
        return true;
    // The command loop upper-cases every code, extended ones too, so a scan code of 97..122 acts
    // as the one 32 below it (Alt-F1 as Up, Ctrl-PgDn's 118 as 86, Alt-1..Alt-3 as 88..90); an
    // extended 32 (Alt-D) is Space, a line down.
    const int command = scan >= 'a' && scan <= 'z' ? scan - 32 : scan;
    constexpr int kCommands[] = {pc_char::kSpace,    pc_scan::kDown, pc_scan::kUp,
                                 pc_scan::kPgDn,     pc_scan::kPgUp, pc_scan::kHome,
                                 pc_scan::kCtrlPgUp, pc_scan::kEnd,  pc_scan::kCtrlPgDn - 32,
                                 pc_scan::kF1,       pc_scan::kAlt0};
    if (std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands))
        return true;
    return (command >= pc_scan::kAlt1 - 32 && command <= pc_scan::kAlt1 - 30) ||
           (command >= pc_scan::kAlt1 + 3 && command <= pc_scan::kAlt9);
}

bool BrowserKeepsKey(const BrowserKeyEvent& event) {
    if (event.meta) return true;
    if (!event.ctrl && !event.alt && SingleCharacter(event.key) != 0) return false;
    return !ProgramReadsPcKey(PcKeyCode(event));
}

int PcKeyFromBrowserKey(const BrowserKeyEvent& event) {
    return BrowserKeepsKey(event) ? -1 : PcKeyCode(event);
}

std::string ReaderKeysScriptArray() {
    std::vector<std::string> names;
    for (const NamedKey& named : kNamedKeys) names.emplace_back(named.name);
    for (int n = 1; n <= 12; ++n) names.push_back("F" + std::to_string(n));
    std::string out = "[";
    const auto add = [&out](const std::string& modifiers, const std::string& name) {
        if (out.size() > 1) out += ',';
        out.append(1, '"').append(modifiers).append(1, ':').append(name).append(1, '"');
    };
    for (int held = 0; held < 8; ++held) {
        BrowserKeyEvent event;
        event.shift = held & 1;
        event.ctrl = held & 2;
        event.alt = held & 4;
        std::string modifiers;
        if (event.shift) modifiers += 's';
        if (event.ctrl) modifiers += 'c';
        if (event.alt) modifiers += 'a';
        for (const std::string& name : names) {
            event.key = event.code = name;
            if (!BrowserKeepsKey(event)) add(modifiers, name);
        }
        if (!event.ctrl && !event.alt) continue;
        // Ctrl and Alt with the letter and digit keys: Alt by the physical key, Ctrl by the
        // character typed.
        for (char c = 'a'; c <= 'z'; ++c) {
            event.code.assign("Key").append(1, char(c - 'a' + 'A'));
            event.key.assign(1, c);
            if (!BrowserKeepsKey(event)) add(modifiers, event.alt ? event.code : event.key);
        }
        for (char c = '0'; c <= '9'; ++c) {
            event.code.assign("Digit").append(1, c);
            event.key.assign(1, c);
            if (!BrowserKeepsKey(event)) add(modifiers, event.alt ? event.code : event.key);
        }
    }
    out += ']';
    return out;
}

int PcKeyCode(const BrowserKeyEvent& event) {
    if (event.meta) return -1;
    for (const NamedKey& named : kNamedKeys) {
        if (event.key != named.name) continue;
        if (event.alt) return -1;
        if (event.ctrl && named.ctrl >= 0) return named.ctrl;
        // Shift-Tab has no character: the PC gives the key's scan code.
        if (event.shift && named.plain == pc_char::kTab) return ExtendedKeyCode(pc_scan::kTab);
        return named.plain;
    }
    if (const int n = FunctionKeyNumber(event.key)) {
        return ExtendedKeyCode(
            FunctionKeyScan(n, StrongestModifier(event.shift, event.ctrl, event.alt)));
    }
    if (event.alt) {
        const int code = AltKeyCode(event.code);
        return code != 0 ? code : -1;
    }
    const char32_t ch = SingleCharacter(event.key);
    // Ctrl with a letter is the letter's control character, as on the PC.
    if (event.ctrl) {
        const char32_t letter = ch >= U'a' && ch <= U'z' ? ch - 32 : ch;
        return letter >= U'A' && letter <= U'Z' ? int(letter - U'A' + 1) : -1;
    }
    if (ch == 0) return -1;  // "Shift", "CapsLock", "Dead", "Unidentified" ...
    return UnicodeToCp437(ch) > 0 ? UnicodeToCp437(ch) : -1;
}

}  // namespace selfdoc
