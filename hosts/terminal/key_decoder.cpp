#include "hosts/terminal/key_decoder.h"

#include <algorithm>

#include "console/cp437.h"
#include "console/pc_keyboard.h"
#include "console/utf8.h"

namespace selfdoc {

namespace {

constexpr char kEsc = '\x1b';
// Longer than any key sequence: an unfinished control sequence this long is noise.
constexpr size_t kMaxSequence = 32;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr std::string_view kMouseReport = "\x1b[<";

// Bytes of an escape sequence that `bytes` starts with (Esc [ or Esc O, parameters, final byte);
// 0 while unfinished.
size_t ControlSequenceLength(std::string_view bytes) {
    size_t i = 2;
    // The console's F1..F5 are Esc [ [ A .. Esc [ [ E.
    if (bytes[1] == '[' && bytes.size() > 2 && bytes[2] == '[') return bytes.size() > 3 ? 4 : 0;
    while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
    while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
    if (i == bytes.size()) return 0;
    const unsigned char final_byte = bytes[i];
    // A byte that cannot end a sequence ends it anyway, and is not part of it.
    return final_byte >= 0x40 && final_byte <= 0x7E ? i + 1 : i;
}

}  // namespace

KeyDecoder::KeyDecoder(std::vector<KeyBinding> bindings, uint8_t erase_byte, int escape_timeout_ms)
    : bindings_(std::move(bindings)),
      erase_byte_(erase_byte),
      escape_timeout_ms_(std::max(escape_timeout_ms, 0)) {
    // In place, keeping the order: a terminal's table loses nothing here.
    std::erase_if(bindings_,
                  [](const KeyBinding& b) { return b.bytes.size() < 2 || b.bytes[0] != kEsc; });
    // Sorted by their bytes, so that a key is found by binary search; of equal ones the first
    // given stays first. A terminal's key table comes sorted already.
    const auto by_bytes = [](const KeyBinding& a, const KeyBinding& b) {
        return a.bytes < b.bytes;
    };
    if (!std::is_sorted(bindings_.begin(), bindings_.end(), by_bytes)) SortBindings();
    for (const KeyBinding& b : bindings_)
        longest_binding_ = std::max(longest_binding_, b.bytes.size());
}

void KeyDecoder::SortBindings() {
    std::vector<uint16_t> order(bindings_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
    std::sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) {
        const int c = bindings_[a].bytes.compare(bindings_[b].bytes);
        return c < 0 || (c == 0 && a < b);
    });
    std::vector<KeyBinding> sorted;
    sorted.reserve(bindings_.size());
    for (uint16_t i : order) sorted.push_back(std::move(bindings_[i]));
    bindings_ = std::move(sorted);
}

const KeyBinding* KeyDecoder::FindBinding(std::string_view bytes) const {
    const auto it = std::lower_bound(
        bindings_.begin(), bindings_.end(), bytes,
        [](const KeyBinding& b, std::string_view v) { return std::string_view(b.bytes) < v; });
    return it != bindings_.end() && it->bytes == bytes ? &*it : nullptr;
}

bool KeyDecoder::CouldGrow(std::string_view bytes) const {
    auto it = std::upper_bound(
        bindings_.begin(), bindings_.end(), bytes,
        [](std::string_view v, const KeyBinding& b) { return v < std::string_view(b.bytes); });
    return it != bindings_.end() && std::string_view(it->bytes).substr(0, bytes.size()) == bytes;
}

void KeyDecoder::Feed(std::string_view bytes, int64_t now_ms) {
    if (bytes.empty()) return;
    // The rest of a given-up sequence comes at once or not at all: later bytes are typed keys.
    if (skipping_sequence_ && now_ms - last_byte_ms_ >= escape_timeout_ms_)
        skipping_sequence_ = false;
    if (in_paste_ && now_ms - last_byte_ms_ >= kPasteSilenceMs) in_paste_ = false;
    pending_.erase(0, head_);
    head_ = 0;
    pending_.append(bytes);
    last_byte_ms_ = now_ms;
}

int KeyDecoder::MsUntilTimeout(int64_t now_ms) const {
    if (!HasPending()) return -1;
    const int64_t left =
        last_byte_ms_ + (in_paste_ ? kPasteSilenceMs : escape_timeout_ms_) - now_ms;
    return left > 0 ? int(left) : 0;
}

std::vector<int> KeyDecoder::Take(int64_t now_ms) {
    std::vector<int> keys;
    if (in_paste_ && now_ms - last_byte_ms_ >= kPasteSilenceMs) in_paste_ = false;
    const bool timed_out = now_ms - last_byte_ms_ >= escape_timeout_ms_;
    while (HasPending() && Step(timed_out, keys)) {
    }
    if (!HasPending()) {
        pending_.clear();
        head_ = 0;
    }
    return keys;
}

// Drops the bytes of a given-up control sequence through its final byte. False while it has
// not come yet.
bool KeyDecoder::SkipRestOfSequence() {
    const std::string_view rest = Pending();
    size_t i = 0;
    while (i < rest.size() && static_cast<unsigned char>(rest[i]) >= 0x20 &&
           static_cast<unsigned char>(rest[i]) <= 0x3F)
        ++i;
    if (i == rest.size()) {
        Consume(i);
        return false;
    }
    const unsigned char final_byte = rest[i];
    // As in a whole sequence: a byte that cannot end it ends it anyway and is not part of it.
    Consume(final_byte >= 0x40 && final_byte <= 0x7E ? i + 1 : i);
    skipping_sequence_ = false;
    return true;
}

// Decodes the key at the front of the pending bytes. False when it needs more bytes first.
bool KeyDecoder::Step(bool timed_out, std::vector<int>& keys) {
    if (skipping_sequence_) return SkipRestOfSequence();
    if (in_paste_) return StepPaste(keys);
    const unsigned char first = Pending()[0];
    if (first == kEsc) return StepEscape(timed_out, keys);
    if (first >= 0x80) return StepUtf8(timed_out, keys);
    Consume(1);
    if (first == erase_byte_ && erase_byte_ != 0) {
        keys.push_back(pc_char::kBackspace);
    } else if (first == 0) {
        keys.push_back(ExtendedKeyCode(pc_scan::kCtrlAt));
    } else {
        keys.push_back(first);
    }
    return true;
}

bool KeyDecoder::StepEscape(bool timed_out, std::vector<int>& keys) {
    const std::string_view pending = Pending();
    if (pending.size() == 1) {
        if (!timed_out) return false;
        Consume(1);
        keys.push_back(pc_char::kEsc);
        return true;
    }
    // The longest sequence of the table the bytes start with; wait while they could still
    // become a longer one.
    const KeyBinding* match = nullptr;
    for (size_t n = std::min(pending.size(), longest_binding_); n >= 2 && !match; --n)
        match = FindBinding(pending.substr(0, n));
    const bool could_grow = pending.size() < longest_binding_ && CouldGrow(pending);
    if (could_grow && !timed_out) return false;
    if (match) {
        Consume(match->bytes.size());
        if (match->pc_key == kPanLeft || match->pc_key == kPanRight) {
            pan_moves_.push_back(match->pc_key == kPanLeft ? -kPanKeyColumns : kPanKeyColumns);
        } else {
            keys.push_back(match->pc_key);
        }
        return true;
    }

    const char second = pending[1];
    if (pending.starts_with(kPasteStart)) {
        Consume(kPasteStart.size());
        in_paste_ = true;
        return true;
    }
    if (second == '[' || second == 'O') {
        // Only its first kMaxSequence bytes are looked at, however many have come.
        const std::string_view head = pending.substr(0, kMaxSequence);
        const size_t length = ControlSequenceLength(head);
        if (length > 0 && length <= kMaxSequence) {  // a sequence of no key we know: dropped whole
            if (head.starts_with(kMouseReport)) MouseReport(head.substr(0, length), keys);
            Consume(length);
            return true;
        }
        if (!timed_out && pending.size() < kMaxSequence) return false;
        if (pending.size() >= kMaxSequence) {  // too long for a key: the rest of it goes too
            Consume(kMaxSequence);
            skipping_sequence_ = true;
            return true;
        }
        if (pending.size() > 2) {  // the rest of it never came
            Consume(pending.size());
            return true;
        }
        // Esc and '[' or 'O' alone: Alt + that key, as below.
    }
    if (second == kEsc) {
        Consume(1);
        keys.push_back(pc_char::kEsc);
        return true;
    }
    if (const int scan = AltScanCode(second); scan != 0) {
        Consume(2);
        keys.push_back(ExtendedKeyCode(scan));
        return true;
    }
    // Alt + a key the PC gives no Alt code for: Esc, then the key itself.
    Consume(1);
    keys.push_back(pc_char::kEsc);
    return true;
}

// A whole SGR mouse report: the wheel's buttons (64 and up: up, down, left, right) when
// pressed; any other button, or a release, does nothing. Shift, Alt and Ctrl (4, 8, 16) do not
// change what a notch does.
void KeyDecoder::MouseReport(std::string_view report, std::vector<int>& keys) {
    if (report.back() != 'M') return;
    int button = 0;
    for (size_t i = kMouseReport.size(); i < report.size() && report[i] >= '0' && report[i] <= '9';
         ++i) {
        button = button * 10 + (report[i] - '0');
        if (button > 255) return;
    }
    const int wheel = button & ~(4 | 8 | 16);
    if (wheel < 64 || wheel > 67) return;
    switch (wheel) {
        case 64:
        case 65:
            keys.insert(keys.end(), size_t(kWheelLines),
                        ExtendedKeyCode(wheel == 64 ? pc_scan::kUp : pc_scan::kDown));
            break;
        case 66: pan_moves_.push_back(-kPanWheelColumns); break;
        default: pan_moves_.push_back(kPanWheelColumns); break;
    }
}

// A character typed on a UTF-8 terminal becomes its code page 437 byte; one the code page lacks
// is dropped, and so are malformed bytes.
bool KeyDecoder::StepUtf8(bool timed_out, std::vector<int>& keys) {
    const std::string_view pending = Pending();
    const Utf8Step step = ReadUtf8(pending);
    // A character split between two reads waits for the rest, unless the rest is overdue.
    if (step.kind == Utf8Step::Unfinished && !timed_out) return false;
    Consume(step.length);
    if (step.kind == Utf8Step::Stray) {
        // Outside a UTF-8 locale, 8-bit meta sends Alt + a digit as B0..B9 alone.
        const unsigned char byte = pending[0];
        if (byte >= 0xB0 && byte <= 0xB9) keys.push_back(kEightBitMeta | byte);
        return true;
    }
    if (!step.WellFormed()) return true;
    const char32_t ch = step.ch;
    if (ch >= 0xB0 && ch <= 0xB9) {
        keys.push_back(kEightBitMeta | int(ch));  // xterm's 8-bit meta in a UTF-8 locale
    } else if (const int byte = UnicodeToCp437(ch); byte >= 0) {
        keys.push_back(byte);
    }
    return true;
}

namespace {

// Decodes pasted UTF-8 into code page 437 characters; a character the code page lacks becomes
// '?', so the field shows that something was there. Returns the bytes used: an unfinished
// character at the end waits for the rest.
size_t DecodePasted(std::string_view bytes, std::vector<int>& keys) {
    size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Step step = ReadUtf8(bytes.substr(i));
        if (step.kind == Utf8Step::Unfinished) return i;  // cut off by the end of what came
        if (step.kind != Utf8Step::Character) {           // malformed: its first byte is skipped
            ++i;
            continue;
        }
        i += step.length;
        // A whole sequence is taken for the value its bits spell, well-formed or not: a value
        // code page 437 lacks (a surrogate, one past U+10FFFF) shows as '?' like any other.
        const int byte = UnicodeToCp437(step.ch);
        keys.push_back(kPastedCharacter | (byte >= 0 ? byte : '?'));
    }
    return i;
}

}  // namespace

// Inside a bracketed paste: everything up to the end mark is text. A possible start of the end
// mark at the end of what came waits for the rest.
bool KeyDecoder::StepPaste(std::vector<int>& keys) {
    const std::string_view pending = Pending();
    size_t end = pending.find(kPasteEnd);
    size_t text_length = end;
    if (end == std::string_view::npos) {
        text_length = pending.size();
        for (size_t keep = std::min(pending.size(), kPasteEnd.size() - 1); keep > 0; --keep) {
            if (kPasteEnd.starts_with(pending.substr(pending.size() - keep))) {
                text_length = pending.size() - keep;
                break;
            }
        }
    }
    const size_t used = DecodePasted(pending.substr(0, text_length), keys);
    Consume(used);
    if (end == std::string_view::npos) return false;  // the rest of the paste has not come yet
    // An unfinished character just before the end mark is dropped with it.
    Consume(text_length - used + kPasteEnd.size());
    in_paste_ = false;
    return true;
}

}  // namespace selfdoc
