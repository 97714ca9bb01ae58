// Browser keyboard events as PC keys: the KeyboardEvent fields Chromium reports for each key a
// reader of the page presses, and the combinations left to the browser.
#include <gtest/gtest.h>

#include "console/virtual_pc.h"
#include "hosts/web/browser_keys.h"

namespace selfdoc {

namespace {

// Builds the event a test row feeds in. Each letter in `modifiers` (s, c, a, m) switches on one
// flag wherever it stands, so "cs" means Ctrl and Shift together, and other letters are ignored.
// Nothing is derived from the flags: a row for Shift-A has to pass "A" as the key itself, as well
// as "s".
BrowserKeyEvent Key(const char* key, const char* code, const char* modifiers = "") {
    BrowserKeyEvent event{key, code};
    const std::string held = modifiers;
    event.shift = held.find('s') != std::string::npos;
    event.ctrl = held.find('c') != std::string::npos;
    event.alt = held.find('a') != std::string::npos;
    event.meta = held.find('m') != std::string::npos;
    return event;
}

// Without Alt the `key` text decides, and with Alt the physical `code` does. The same pair "é" and
// "Digit2" shows both: alone it gives byte 0x82, with Alt it gives 121, the code between Alt-1 at
// 120 and Alt-3. Alt-0 follows Alt-9, at 129, because the digit row ends with 0.
TEST(BrowserKeysTest, EachKeyGivesItsPcCode) {
    const struct {
        const char* what;
        BrowserKeyEvent event;
        // Either a character's byte or a scan code wrapped by ExtendedKeyCode. The wrapping
        // matters because the bare numbers overlap: Left is ExtendedKeyCode(75), while plain 75 is
        // the letter K.
        int pc_key;
    } cases[] = {
        {"a", Key("a", "KeyA"), 'a'},
        {"Shift-A", Key("A", "KeyA", "s"), 'A'},
        {"digit", Key("7", "Digit7"), '7'},
        {"Space", Key(" ", "Space"), ' '},
        {"e acute as its code page 437 byte", Key("é", "Digit2"), 0x82},
        {"Esc", Key("Escape", "Escape"), 27},
        {"Enter", Key("Enter", "Enter"), 13},
        {"keypad Enter", Key("Enter", "NumpadEnter"), 13},
        {"Backspace", Key("Backspace", "Backspace"), 8},
        {"Tab", Key("Tab", "Tab"), 9},
        {"Shift-Tab", Key("Tab", "Tab", "s"), ExtendedKeyCode(15)},
        {"Up", Key("ArrowUp", "ArrowUp"), ExtendedKeyCode(72)},
        {"Down", Key("ArrowDown", "ArrowDown"), ExtendedKeyCode(80)},
        {"Left", Key("ArrowLeft", "ArrowLeft"), ExtendedKeyCode(75)},
        {"Right", Key("ArrowRight", "ArrowRight"), ExtendedKeyCode(77)},
        {"Home", Key("Home", "Home"), ExtendedKeyCode(71)},
        {"End", Key("End", "End"), ExtendedKeyCode(79)},
        {"PgUp", Key("PageUp", "PageUp"), ExtendedKeyCode(73)},
        {"PgDn", Key("PageDown", "PageDown"), ExtendedKeyCode(81)},
        {"Ins", Key("Insert", "Insert"), ExtendedKeyCode(82)},
        {"Del", Key("Delete", "Delete"), ExtendedKeyCode(83)},
        {"F1", Key("F1", "F1"), ExtendedKeyCode(59)},
        {"F10", Key("F10", "F10"), ExtendedKeyCode(68)},
        {"Shift-F1", Key("F1", "F1", "s"), ExtendedKeyCode(84)},
        {"Ctrl-PgUp", Key("PageUp", "PageUp", "c"), ExtendedKeyCode(132)},
        {"Ctrl-PgDn", Key("PageDown", "PageDown", "c"), ExtendedKeyCode(118)},
        {"Ctrl-Home", Key("Home", "Home", "c"), ExtendedKeyCode(119)},
        {"Alt-1", Key("1", "Digit1", "a"), ExtendedKeyCode(120)},
        {"Alt-9", Key("9", "Digit9", "a"), ExtendedKeyCode(128)},
        {"Alt-0", Key("0", "Digit0", "a"), ExtendedKeyCode(129)},
        {"Alt-2 where the layout types another character", Key("é", "Digit2", "a"),
         ExtendedKeyCode(121)},
        {"Alt-X by the physical key", Key("x", "KeyX", "a"), ExtendedKeyCode(45)},
    };
    for (const auto& c : cases) EXPECT_EQ(PcKeyCode(c.event), c.pc_key) << c.what;
}

// The result is the letter's place in the alphabet: e is the fifth, so 5, and Y the twenty-fifth,
// so 25.
TEST(BrowserKeysTest, CtrlWithALetterIsItsControlCharacter) {
    EXPECT_EQ(PcKeyCode(Key("e", "KeyE", "c")), 5);
    // A capital with Shift held as well must give the same code as the small letter would.
    EXPECT_EQ(PcKeyCode(Key("Y", "KeyY", "cs")), 25);
    // A digit has no such place, so Ctrl with it gives -1 rather than falling back to the plain
    // '1'.
    EXPECT_EQ(PcKeyCode(Key("1", "Digit1", "c")), -1);
}

// A result of -1 means there is no code at all. Key names longer than one character must not be
// cut to their first letter ("Shift" is not 'S'), and a character that cannot be converted must
// not fall back to its physical key: "€" on KeyE gives -1, not 'e'.
TEST(BrowserKeysTest, KeysThatTypeNothingGiveNoCode) {
    const struct {
        const char* what;
        BrowserKeyEvent event;
    } cases[] = {
        {"Shift on its own", Key("Shift", "ShiftLeft", "s")},
        {"Caps Lock", Key("CapsLock", "CapsLock")},
        {"a dead key", Key("Dead", "BracketLeft")},
        {"a character code page 437 lacks", Key("€", "KeyE")},
        {"a key the PC lacks", Key("AudioVolumeUp", "AudioVolumeUp")},
        {"F13", Key("F13", "F13")},
        {"Alt with a key that has no PC code", Key("-", "Minus", "a")},
        {"an empty key", Key("", "")},
    };
    for (const auto& c : cases) EXPECT_EQ(PcKeyCode(c.event), -1) << c.what;
}

// Who gets a key is a separate question from whether it has a PC code. Tab has code 9 and is still
// left to the browser, while "€" has none and is not. The modifiers count too: F10 alone is kept,
// Alt-F10 is not.
TEST(BrowserKeysTest, TheBrowserKeepsItsOwnCombinations) {
    const struct {
        const char* what;
        BrowserKeyEvent event;
        bool kept;
    } cases[] = {
        // clang-format off
        {"Ctrl-C copies",                     Key("c", "KeyC", "c"),                   true},
        {"Ctrl-R reloads",                    Key("r", "KeyR", "c"),                   true},
        {"Ctrl-W closes the tab",             Key("w", "KeyW", "c"),                   true},
        {"Cmd-anything",                      Key("q", "KeyQ", "m"),                   true},
        {"Cmd-Down",                          Key("ArrowDown", "ArrowDown", "m"),      true},
        {"F5 reloads",                        Key("F5", "F5"),                         true},
        {"F12 opens the tools",               Key("F12", "F12"),                       true},
        {"Tab moves the focus",               Key("Tab", "Tab"),                       true},
        {"Shift-Tab moves it back",           Key("Tab", "Tab", "s"),                  true},
        {"Alt-Left goes back",                Key("ArrowLeft", "ArrowLeft", "a"),      true},
        {"Alt-Right goes forward",            Key("ArrowRight", "ArrowRight", "a"),    true},
        {"F6 goes to the address bar",        Key("F6", "F6"),                         true},
        {"F10 opens the menu",                Key("F10", "F10"),                       true},
        {"Alt-F opens the menu",              Key("f", "KeyF", "a"),                   true},
        {"Ctrl-Home is not read",             Key("Home", "Home", "c"),                true},
        {"Ctrl-L goes to the address bar",    Key("l", "KeyL", "c"),                   true},
        {"Ctrl-PgDn is the reader's",         Key("PageDown", "PageDown", "c"),        false},
        {"Ctrl-PgUp is the reader's",         Key("PageUp", "PageUp", "c"),            false},
        {"Ctrl-E moves a line down",          Key("e", "KeyE", "c"),                   false},
        {"Ctrl-Y moves a line up",            Key("y", "KeyY", "c"),                   false},
        {"Alt-1 is the reader's",             Key("1", "Digit1", "a"),                 false},
        {"Alt-0 shows the menu",              Key("0", "Digit0", "a"),                 false},
        {"Alt-D is Space, a line down",       Key("d", "KeyD", "a"),                   false},
        {"Alt-F10 acts as PgDn",              Key("F10", "F10", "a"),                  false},
        {"Shift-F3 acts as End",              Key("F3", "F3", "s"),                    false},
        {"F1 is the reader's",                Key("F1", "F1"),                         false},
        {"Esc is the reader's",               Key("Escape", "Escape"),                 false},
        {"Left edits a field",                Key("ArrowLeft", "ArrowLeft"),           false},
        {"Insert switches the field's mode",  Key("Insert", "Insert"),                 false},
        {"a character types",                 Key("q", "KeyQ"),                        false},
        {"one code page 437 lacks does too",  Key("€", "KeyE"),                        false},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrowserKeepsKey(c.event), c.kept) << c.what;
        // A kept key must give -1 even where PcKeyCode knows it: Ctrl-Home has the code
        // ExtendedKeyCode(119) but must not reach the reader.
        if (c.kept) {
            EXPECT_EQ(PcKeyFromBrowserKey(c.event), -1) << c.what;
        } else {
            // For the rest the two functions must agree, including on -1: "€" gives -1 from both,
            // so -1 from PcKeyFromBrowserKey does not by itself mean that the browser keeps the
            // key.
            EXPECT_EQ(PcKeyFromBrowserKey(c.event), PcKeyCode(c.event)) << c.what;
        }
    }
}

// The page's script decides with this list at once; it must say what BrowserKeepsKey says.
TEST(BrowserKeysTest, ThePagesListHoldsTheKeysTheReaderTakesAndNoOthers) {
    // An entry is the modifier letter, if there is one, then a colon and the key. Alt entries name
    // the physical key ("a:KeyD"), as Alt is resolved by `code`, while Ctrl with a letter names
    // the character ("c:e").
    const std::string list = ReaderKeysScriptArray();
    for (const char* taken : {"\":Enter\"", "\":F1\"", "\"c:PageDown\"", "\"s:ArrowDown\"",
                              "\"a:Digit1\"", "\"a:KeyD\"", "\"c:e\"", "\"s:F3\"", "\"a:F10\""})
        EXPECT_NE(list.find(taken), std::string::npos) << taken;
    // The quotes are part of the searched text so that only a whole entry matches. Without the
    // opening one, ":F10" would be found inside the entry "a:F10", which the list does hold. These
    // absences mean something only together with the loop above, since an empty list would pass
    // them.
    for (const char* kept : {"\":Tab\"", "\":F6\"", "\":F10\"", "\"a:ArrowLeft\"", "\"a:KeyF\"",
                             "\"c:c\"", "\"c:Home\""})
        EXPECT_EQ(list.find(kept), std::string::npos) << kept;
    // The brackets must be the outermost characters, so the text is an array expression with no
    // semicolon or line break after it.
    EXPECT_EQ(list.front(), '[');
    EXPECT_EQ(list.back(), ']');
}

// A broken sequence costs one U+FFFD and swallows nothing after it: in "\xc3x" the x survives, and
// the two bytes left of a three-byte sequence give one replacement, not two.
TEST(BrowserKeysTest, TextIsReadAsCharactersAndMalformedBytesAsReplacements) {
    const struct {
        const char* what;
        // The stray byte's literal is split before "b" because b is a hex digit and would
        // otherwise be read as part of the \x80 escape.
        std::string utf8;
        std::u32string characters;
    } cases[] = {
        {"ASCII", "ab", U"ab"},
        {"two, three and four bytes", "\xc3\xa9\xe2\x95\x90\xf0\x9f\x98\x80",
         U"\u00e9\u2550\U0001F600"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"a sequence cut short", "a\xe2\x95", U"a\uFFFD"},
        {"a lead byte before ASCII", "\xc3x", U"\uFFFDx"},
        {"a lone surrogate, as the page encodes one, stays one character", "\xed\xa0\x80",
         std::u32string(1, char32_t(0xD800))},
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserTextCharacters(c.utf8), c.characters) << c.what;
}

}  // namespace

}  // namespace selfdoc
