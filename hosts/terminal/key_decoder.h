// Turns the bytes a terminal sends into PC keys. A pure state machine: it is fed bytes with the
// time they arrived and asked for keys at a given time, so the Esc timeout is explicit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/pc_keyboard.h"

namespace selfdoc {

// One key sequence of the terminal and the PC key it stands for (0..255 a character,
// ExtendedKeyCode(scan) an extended key).
struct KeyBinding {
    std::string bytes;
    int pc_key;
};

// Marks in what KeyDecoder::Take gives besides PC keys: a pasted character (the code page 437
// byte in the low bits), and a character that 8-bit meta makes of Alt + a digit (the Unicode
// character U+00B0..U+00B9 in the low bits), which is Alt + that digit or the character itself
// depending on where the program is.
constexpr int kPastedCharacter = 0x10000;
constexpr int kEightBitMeta = 0x20000;
// Bindings for Shift-Left and Shift-Right, which move the view of a window narrower than the
// screen sideways: the decoder counts them (TakePan) instead of giving them as keys, so the PC
// never sees them.
constexpr int kPanLeft = 0x40000;
constexpr int kPanRight = 0x40001;
// Columns a pan key moves the view, and a notch of the horizontal wheel.
constexpr int kPanKeyColumns = 8;
constexpr int kPanWheelColumns = 4;
// Lines a notch of the wheel moves, where the terminal reports the wheel as mouse buttons.
constexpr int kWheelLines = 3;

class KeyDecoder {
public:
    // `bindings`: sequences that start with Esc (others are ignored). `erase_byte` is the
    // terminal's erase character, which gives Backspace (8). An Esc (or an unfinished sequence)
    // with nothing after it for `escape_timeout_ms` stands for itself. What comes between the
    // bracketed paste marks (Esc [ 200 ~ and Esc [ 201 ~) is pasted text. Mouse reports in
    // xterm's SGR form (Esc [ < button ; column ; row M) give the wheel: lines up and down as the
    // cursor keys, sideways as a pan; other buttons are dropped.
    KeyDecoder(std::vector<KeyBinding> bindings, uint8_t erase_byte, int escape_timeout_ms);

    void Feed(std::string_view bytes, int64_t now_ms);
    // The keys complete at `now_ms`, in order.
    std::vector<int> Take(int64_t now_ms);
    // Milliseconds from `now_ms` until pending bytes resolve by the timeout; -1 when none wait.
    int MsUntilTimeout(int64_t now_ms) const;

    // Reading stopped for a while, because the keys read could not be taken yet: what follows
    // the pending bytes waited in the terminal meanwhile, so the pause counts as no silence
    // after them (an Esc is not taken for a lone one, a paste does not end).
    void ReadingResumed(int64_t now_ms) { last_byte_ms_ = std::max(last_byte_ms_, now_ms); }
    // The sideways moves of the view asked for since the last call, in columns (negative: to
    // the left), each as it came: the view stops at its ends, so a move into an end and one back
    // out are not the same as none.
    std::vector<int> TakePanMoves() { return std::exchange(pan_moves_, {}); }
    // The same moves added up.
    int TakePan() {
        int columns = 0;
        for (int move : TakePanMoves()) columns += move;
        return columns;
    }

    // True while bytes wait that are not decoded yet.
    bool HasPending() const { return head_ < pending_.size(); }

private:
    void SortBindings();
    bool Step(bool timed_out, std::vector<int>& keys);
    bool StepEscape(bool timed_out, std::vector<int>& keys);
    bool StepUtf8(bool timed_out, std::vector<int>& keys);
    bool StepPaste(std::vector<int>& keys);
    void MouseReport(std::string_view report, std::vector<int>& keys);
    bool SkipRestOfSequence();
    // The binding of exactly `bytes`; whether a binding is longer than `bytes` and starts with
    // them.
    const KeyBinding* FindBinding(std::string_view bytes) const;
    bool CouldGrow(std::string_view bytes) const;
    std::string_view Pending() const { return std::string_view(pending_).substr(head_); }
    void Consume(size_t n) { head_ = std::min(pending_.size(), head_ + n); }

    std::vector<KeyBinding> bindings_;
    size_t longest_binding_ = 0;
    uint8_t erase_byte_;
    int escape_timeout_ms_;
    // Bytes fed and not yet decoded start at head_: decoding moves head_, so it is linear in the
    // bytes however many keys they hold.
    std::string pending_;
    size_t head_ = 0;
    // An over-long control sequence was given up: its remaining bytes, up to its final byte, are
    // dropped as they come, so a sequence means the same however its bytes were split.
    bool skipping_sequence_ = false;
    // Between the paste marks. A paste whose end mark never comes ends after kPasteSilenceMs
    // without bytes, so keys typed later are keys again.
    bool in_paste_ = false;
    static constexpr int64_t kPasteSilenceMs = 1000;
    int64_t last_byte_ms_ = 0;
    std::vector<int> pan_moves_;
};

}  // namespace selfdoc
