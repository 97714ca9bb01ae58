// Browser keyboard events as the PC keys the program reads. Kept apart from the page's glue (no
// emscripten headers), so it is tested on every system.
#pragma once

#include <string>

namespace selfdoc {

// The fields of a DOM KeyboardEvent that decide the key.
struct BrowserKeyEvent {
    std::string key;   // KeyboardEvent.key: "a", "Enter", "ArrowUp", "F1", ...
    std::string code;  // KeyboardEvent.code: the physical key, "KeyA", "Digit1", ...
    bool shift = false, ctrl = false, alt = false, meta = false;
};

// The PC key code the event makes on the PC keyboard (a character 0..255, or
// ExtendedKeyCode(scan)), or -1 for one that makes none: a modifier on its own, a character code
// page 437 lacks, a key the PC keyboard does not have.
int PcKeyCode(const BrowserKeyEvent& event);

// The PC key code for VirtualPc::TypeKey, or -1 where the page leaves the event to the browser
// (BrowserKeepsKey).
int PcKeyFromBrowserKey(const BrowserKeyEvent& event);

// True for the PC codes the program acts on somewhere: the command keys (with the aliases the
// command loop's upper-casing makes), the field editor's keys and the characters it takes, and
// the answers to the questions.
bool ProgramReadsPcKey(int pc_key);

// The characters of text the browser gives (UTF-8); a malformed sequence is one U+FFFD.
std::u32string BrowserTextCharacters(const std::string& utf8);

// True for the events the page leaves to the browser: every key and combination the program
// never reads (Tab, F6, F10, Alt-Left, Alt-F, Ctrl-C, anything with Cmd ...). The page neither
// types them nor stops the browser's own action. A character typed without Ctrl, Alt or Cmd is
// always the program's: it types into a field, and closes the help box.
bool BrowserKeepsKey(const BrowserKeyEvent& event);

// The named keys and combinations the page takes (all but single characters typed without Ctrl,
// Alt or Cmd, which it always takes), as a script array of "modifiers:name" strings: the
// modifiers as the letters s, c, a in that order, the name KeyboardEvent.key, or with Alt
// KeyboardEvent.code ("a:Digit1", "c:PageDown", ":F1"). The page's script decides with it at
// once, before the program sees the event.
std::string ReaderKeysScriptArray();

}  // namespace selfdoc
