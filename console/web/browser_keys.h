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

// The PC key code for VirtualPc::TypeKey (a character 0..255, or ExtendedKeyCode(scan)), or -1
// for an event that types nothing: a modifier on its own, a character code page 437 lacks, a
// key the PC keyboard does not have, or a combination the browser keeps for itself.
int PcKeyFromBrowserKey(const BrowserKeyEvent& event);

// The characters of text the browser gives (UTF-8); a malformed sequence is one U+FFFD.
std::u32string BrowserTextCharacters(const std::string& utf8);

// True for the combinations the page leaves to the browser (reloading, closing the tab, copying,
// the developer tools): the page neither types them nor stops the browser's own action.
bool BrowserKeepsKey(const BrowserKeyEvent& event);

}  // namespace selfdoc
