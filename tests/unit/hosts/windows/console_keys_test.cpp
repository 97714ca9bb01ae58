// Windows console key events as PC keys. The events are the ones the console reports (scan code,
// character, control state), including the forms Wine's console gives for a Unix terminal's keys.
#include <gtest/gtest.h>

#include <vector>

#include "console/virtual_pc.h"
#include "hosts/windows/console_keys.h"

namespace selfdoc {

namespace {

namespace ks = console_key_state;

// Builds a key-down event, by default with no modifier held. A release has to be written out as a
// ConsoleKeyEvent with false in front, as the dropped-event cases do.
ConsoleKeyEvent Key(uint16_t vk, uint16_t scan, char16_t ch, uint32_t state = 0) {
    return ConsoleKeyEvent{true, vk, scan, ch, state};
}

// The function keys move to other ranges with a modifier: Shift-F1 is 59 + 25 = 84, Ctrl-F2 is 60
// + 35 = 95, Alt-F10 is 68 + 45 = 113. The Alt digits are the scan code plus 118, so Alt-1 is 2 +
// 118 = 120 and Alt-0 is 11 + 118 = 129. Right Alt together with left Ctrl is AltGr and leaves the
// typed character as the key, while right Alt alone counts as Alt.
TEST(ConsoleKeysTest, EachKindOfKeyGivesItsPcCode) {
    const struct {
        const char* what;
        // Esc, Alt-1 and Alt-0 appear both with and without their character, since the two forms
        // must end in one code.
        ConsoleKeyEvent event;
        int pc_key;
    } cases[] = {
        {"a", Key('A', 30, u'a'), 'a'},
        {"Shift-A", Key('A', 30, u'A', ks::kShift), 'A'},
        {"Enter", Key(0x0D, 28, u'\r'), 13},
        {"keypad Enter", Key(0x0D, 28, u'\r', ks::kEnhancedKey), 13},
        {"Backspace", Key(0x08, 14, u'\b'), 8},
        {"Tab", Key(0x09, 15, u'\t'), 9},
        {"Shift-Tab", Key(0x09, 15, u'\t', ks::kShift), ExtendedKeyCode(15)},
        {"Ctrl-C is a key", Key('C', 46, 3, ks::kLeftCtrl), 3},
        {"Esc with its character", Key(0x1B, 1, 27), 27},
        {"Esc as Wine reports it", Key(0x1B, 1, 0), 27},
        {"e acute as its code page 437 byte", Key(0xDE, 26, u'é'), 0x82},
        {"box drawing", Key(0, 0, u'═'), 0xCD},
        {"grey Down", Key(0x28, 80, 0, ks::kEnhancedKey), ExtendedKeyCode(80)},
        {"keypad Down, Num Lock off", Key(0x28, 80, 0), ExtendedKeyCode(80)},
        {"keypad 2, Num Lock on", Key(0x62, 80, u'2'), '2'},
        {"keypad 5, Num Lock off", Key(0x0C, 76, 0), ExtendedKeyCode(76)},
        {"Up", Key(0x26, 72, 0, ks::kEnhancedKey), ExtendedKeyCode(72)},
        {"PgUp", Key(0x21, 73, 0), ExtendedKeyCode(73)},
        {"PgDn", Key(0x22, 81, 0), ExtendedKeyCode(81)},
        {"Home", Key(0x24, 71, 0), ExtendedKeyCode(71)},
        {"End", Key(0x23, 79, 0), ExtendedKeyCode(79)},
        {"Left", Key(0x25, 75, 0), ExtendedKeyCode(75)},
        {"Right", Key(0x27, 77, 0), ExtendedKeyCode(77)},
        {"Ins", Key(0x2D, 82, 0, ks::kEnhancedKey), ExtendedKeyCode(82)},
        {"Del", Key(0x2E, 83, 0, ks::kEnhancedKey), ExtendedKeyCode(83)},
        {"Ctrl-PgUp", Key(0x21, 73, 0, ks::kLeftCtrl), ExtendedKeyCode(132)},
        {"Ctrl-PgDn", Key(0x22, 81, 0, ks::kRightCtrl), ExtendedKeyCode(118)},
        {"Ctrl-Home", Key(0x24, 71, 0, ks::kLeftCtrl), ExtendedKeyCode(119)},
        {"Ctrl-End", Key(0x23, 79, 0, ks::kLeftCtrl), ExtendedKeyCode(117)},
        {"Ctrl-Left", Key(0x25, 75, 0, ks::kLeftCtrl), ExtendedKeyCode(115)},
        {"Shift-Down moves as Down", Key(0x28, 80, 0, ks::kShift), ExtendedKeyCode(80)},
        {"F1", Key(0x70, 59, 0), ExtendedKeyCode(59)},
        {"F10", Key(0x79, 68, 0), ExtendedKeyCode(68)},
        {"Shift-F1", Key(0x70, 59, 0, ks::kShift), ExtendedKeyCode(84)},
        {"Ctrl-F2", Key(0x71, 60, 0, ks::kLeftCtrl), ExtendedKeyCode(95)},
        {"Alt-F10", Key(0x79, 68, 0, ks::kLeftAlt), ExtendedKeyCode(113)},
        {"F11", Key(0x7A, 87, 0), ExtendedKeyCode(133)},
        {"Alt-F12", Key(0x7B, 88, 0, ks::kLeftAlt), ExtendedKeyCode(140)},
        {"Alt-1", Key('1', 2, u'1', ks::kLeftAlt), ExtendedKeyCode(120)},
        {"Alt-9", Key('9', 10, u'9', ks::kRightAlt), ExtendedKeyCode(128)},
        {"Alt-0", Key('0', 11, u'0', ks::kLeftAlt), ExtendedKeyCode(129)},
        {"Alt-1 without its character", Key('1', 2, 0, ks::kLeftAlt), ExtendedKeyCode(120)},
        {"Alt-0 without its character", Key('0', 11, 0, ks::kLeftAlt), ExtendedKeyCode(129)},
        {"Alt-A", Key('A', 30, u'a', ks::kLeftAlt), ExtendedKeyCode(30)},
        {"Alt-Shift-Z", Key('Z', 44, u'Z', ks::kLeftAlt | ks::kShift), ExtendedKeyCode(44)},
        {"Alt-Q without its character", Key('Q', 16, 0, ks::kLeftAlt), ExtendedKeyCode(16)},
        {"Alt-letter by the letter, not the key (AZERTY's A sits where Q is)",
         Key('A', 16, u'a', ks::kLeftAlt), ExtendedKeyCode(30)},
        {"Alt-Down moves as Down", Key(0x28, 80, 0, ks::kLeftAlt), ExtendedKeyCode(80)},
        {"AltGr-Q on a German keyboard types @", Key('Q', 16, u'@', ks::kRightAlt | ks::kLeftCtrl),
         '@'},
        {"AltGr-7 types {", Key('7', 8, u'{', ks::kRightAlt | ks::kLeftCtrl), '{'},
    };
    for (const auto& c : cases) EXPECT_EQ(PcKeyFromConsoleKey(c.event), c.pc_key) << c.what;
}

// Three reasons lead to -1: the key went up, the key has no PC code of its own (a modifier, a
// lock, an undecoded key), or the character has no code page 437 byte. The released a carries the
// same codes and character as the typed one in the test before, so the key-down flag alone decides
// there.
TEST(ConsoleKeysTest, EventsThatTypeNothingAreDropped) {
    const struct {
        const char* what;
        ConsoleKeyEvent event;
    } cases[] = {
        {"a released", ConsoleKeyEvent{false, 'A', 30, u'a', 0}},
        {"Down released", ConsoleKeyEvent{false, 0x28, 80, 0, 0}},
        {"Shift alone", Key(0x10, 42, 0, ks::kShift)},
        {"Ctrl alone", Key(0x11, 29, 0, ks::kLeftCtrl)},
        {"Alt alone", Key(0x12, 56, 0, ks::kLeftAlt)},
        {"Caps Lock", Key(0x14, 58, 0)},
        {"the Windows key", Key(0x5B, 91, 0, ks::kEnhancedKey)},
        {"a key Wine could not decode", Key(0, 0, 0)},
        {"a character code page 437 lacks", Key(0, 0, u'€')},
        {"half of a surrogate pair", Key(0, 0, char16_t(0xD83D))},
    };
    for (const auto& c : cases) EXPECT_EQ(PcKeyFromConsoleKey(c.event), -1) << c.what;
}

// Each case is a run of wheel events on a fresh wheel and the lines each one moves.
TEST(ConsoleKeysTest, TheWheelMovesThreeLinesANotchAndAddsUpFineSteps) {
    const struct {
        const char* what;
        // Raw wheel units, positive away from the user. 120 of them make a notch of three lines,
        // so a line is 40 units, and a move up comes out negative.
        std::vector<int> deltas;
        // One entry per delta, zeros included, so that a step which only adds to the remainder is
        // checked too.
        std::vector<int> lines;
    } cases[] = {
        {"a notch away from the user is up", {120}, {-3}},
        {"a notch towards the user is down", {-120}, {3}},
        {"two notches in one event", {240, -240}, {-6, 6}},
        {"a third of a notch is a line", {40, 40, 40}, {-1, -1, -1}},
        {"parts smaller than a line add up", {10, 10, 10, 10, -10}, {0, 0, 0, -1, 0}},
        {"a turn back drops the other way's part", {100, -40}, {-2, 1}},
        {"nothing turned", {0}, {0}},
        {"a huge turn is bounded",
         {32767, -32768},
         {-WheelLines::kLargestMove, WheelLines::kLargestMove}},
    };
    // Two cases show the remainder at work. The fourth turn of 10 brings the sum to 40 and gives
    // -1, so the turn of -10 starts from nothing and gives 0. In {100, -40}, 100 gives two lines
    // and leaves 20; the opposite turn drops those 20, so -40 is a whole line down. Were they
    // kept, 20 - 40 would not reach a line.
    for (const auto& c : cases) {
        // The wheel carries its remainder from one turn to the next, so a shared one would start a
        // case with the part line left by the case before.
        WheelLines wheel;
        std::vector<int> lines;
        for (int delta : c.deltas) lines.push_back(wheel.Turn(delta));
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

}  // namespace

}  // namespace selfdoc
