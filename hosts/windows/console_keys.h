// Key events of the Windows console as the PC keys the program reads. Kept apart from the console
// API (no <windows.h>), so it is tested on every system.
#pragma once

#include <cstdint>

namespace selfdoc {

// The fields of a console KEY_EVENT_RECORD that decide the key.
struct ConsoleKeyEvent {
    bool key_down = true;
    uint16_t virtual_key = 0;
    uint16_t scan_code = 0;      // wVirtualScanCode: the PC keyboard's scan code
    char16_t character = 0;      // uChar.UnicodeChar, 0 for a key that types nothing
    uint32_t control_state = 0;  // dwControlKeyState
};

// dwControlKeyState bits, with the console API's values (and names).
namespace console_key_state {
constexpr uint32_t kRightAlt = 0x0001;     // RIGHT_ALT_PRESSED
constexpr uint32_t kLeftAlt = 0x0002;      // LEFT_ALT_PRESSED
constexpr uint32_t kRightCtrl = 0x0004;    // RIGHT_CTRL_PRESSED
constexpr uint32_t kLeftCtrl = 0x0008;     // LEFT_CTRL_PRESSED
constexpr uint32_t kShift = 0x0010;        // SHIFT_PRESSED
constexpr uint32_t kEnhancedKey = 0x0100;  // ENHANCED_KEY
}  // namespace console_key_state

// The PC key code for VirtualPc::TypeKey (a character 0..255, or ExtendedKeyCode(scan)), or -1
// for an event that types nothing: a key release, a modifier on its own, a character code page
// 437 lacks, a key the PC keyboard does not have.
int PcKeyFromConsoleKey(const ConsoleKeyEvent& event);

// The mouse wheel as lines to move. The console reports a turn as the signed high word of a
// MOUSE_WHEELED event's button state: 120 (WHEEL_DELTA) a notch, positive turned away from the
// user (towards the top), smaller steps on fine wheels. A notch moves three lines, as Windows'
// own default does; parts of a notch add up until they make a line, and a turn back drops what
// was left of the other way. Negative lines are up.
class WheelLines {
public:
    static constexpr int kNotch = 120;
    static constexpr int kLinesPerNotch = 3;
    // One event moves at most this many lines, however far a turn was reported.
    static constexpr int kLargestMove = 15 * kLinesPerNotch;

    int Turn(int delta);

private:
    int rest_ = 0;  // in 1/kNotch lines
};

}  // namespace selfdoc
