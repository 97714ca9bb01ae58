// The terminal key decoder with the key tables of real terminal descriptions, fed bytes split at
// points and times the input chooses.
//
// Input: the terminal type, the erase byte and the Esc timeout, then chunks, each a header byte
// (its length and the time since the previous chunk) and its bytes.
//
// Checks: every key is a PC key; the keys do not depend on how the bytes are split when they all
// come at the same time, nor on pauses in reading them; once the timeout has passed since the last
// byte nothing is left undecided; bytes without Esc and below 0x80 are keys one for one.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminfo_keys.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/pc_keys.h"

namespace selfdoc {

namespace {

// Installed with Debian's ncurses-base.
constexpr const char* kTerminalTypes[] = {
    "xterm-256color", "xterm", "linux", "screen", "screen-256color",
    "tmux-256color",  "tmux",  "vt100", "vt220",  "rxvt",
    "rxvt-unicode",   "ansi",  "dumb"};
constexpr size_t kTerminalCount = sizeof kTerminalTypes / sizeof kTerminalTypes[0];
constexpr uint8_t kEraseBytes[] = {0x7F, 0x08, 0x00, 0x7F};
constexpr int kTimeouts[] = {50, 1, 25, 400};

std::vector<std::vector<KeyBinding>>& Tables() {
    static std::vector<std::vector<KeyBinding>> tables;
    return tables;
}

struct Chunk {
    std::string bytes;
    int gap_ms;  // since the previous chunk
};

std::string Keys(const std::vector<int>& keys) {
    std::string s;
    for (int k : keys) s += std::to_string(k) + " ";
    return s;
}

void Append(std::vector<int>& to, const std::vector<int>& keys) {
    to.insert(to.end(), keys.begin(), keys.end());
}

// The time by which whatever the decoder holds at `now` is decided: the Esc timeout, or the
// longer silence that ends a paste whose end mark never came.
int64_t SettledTime(const KeyDecoder& decoder, int64_t now, int timeout) {
    return now + std::max<int64_t>(timeout, decoder.MsUntilTimeout(now));
}

// Every byte at time 1000, in one piece: the reference.
// `pan`: the columns the bytes asked the view to move.
std::vector<int> DecodeWhole(const std::vector<KeyBinding>& table, uint8_t erase, int timeout,
                             const std::string& bytes, int& pan) {
    KeyDecoder decoder(table, erase, timeout);
    decoder.Feed(bytes, 1000);
    std::vector<int> keys = decoder.Take(1000);
    Append(keys, decoder.Take(SettledTime(decoder, 1000, timeout)));
    FUZZ_CHECK(!decoder.HasPending(), "nothing is undecided after the timeout");
    pan = decoder.TakePan();
    return keys;
}

// What the decoder gives: PC keys, pasted characters (any code page 437 byte) and the
// characters 8-bit meta makes of Alt and a digit (U+00B0..U+00B9).
bool IsDecodedKey(int key) {
    if (key & kPastedCharacter) return (key & ~(kPastedCharacter | 0xFF)) == 0;
    if (key & kEightBitMeta) {
        const int ch = key & ~kEightBitMeta;
        return ch >= 0xB0 && ch <= 0xB9;
    }
    return IsPcKey(key);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    for (const char* term : kTerminalTypes) {
        std::string error;
        if (!LoadTerminfo(term, -1, error)) FuzzFailure("terminal description installed", error);
        Tables().push_back(KeyTableFromDescription(TerminfoString));
        for (const KeyBinding& b : Tables().back())
            FUZZ_CHECK(IsPcKey(b.pc_key) || b.pc_key == kPanLeft || b.pc_key == kPanRight,
                       std::string(term) + " table");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const std::vector<KeyBinding>& table = Tables()[in.Byte() % kTerminalCount];
    const uint8_t settings = in.Byte();
    const uint8_t erase = kEraseBytes[settings & 3];
    const int timeout = kTimeouts[(settings >> 2) & 3];

    std::vector<Chunk> chunks;
    std::string all;
    while (!in.Empty()) {
        const uint8_t header = in.Byte();
        // Gaps from none to well past the timeout, most of them short.
        static constexpr int kGapTenths[8] = {0, 0, 0, 1, 5, 9, 10, 30};
        Chunk chunk{in.Bytes(size_t(header & 0x1F) + 1), kGapTenths[header >> 5] * timeout / 10};
        all += chunk.bytes;
        chunks.push_back(std::move(chunk));
    }

    int whole_pan = 0;
    const std::vector<int> whole = DecodeWhole(table, erase, timeout, all, whole_pan);
    for (int key : whole) FUZZ_CHECK(IsDecodedKey(key), Keys(whole));

    // The same bytes split at the chunks, all at the same time.
    {
        KeyDecoder decoder(table, erase, timeout);
        std::vector<int> keys;
        for (const Chunk& chunk : chunks) {
            decoder.Feed(chunk.bytes, 1000);
            Append(keys, decoder.Take(1000));
        }
        Append(keys, decoder.Take(SettledTime(decoder, 1000, timeout)));
        FUZZ_CHECK(keys == whole, "split: " + Keys(keys) + "/ whole: " + Keys(whole));
        FUZZ_CHECK(decoder.TakePan() == whole_pan, "split: the same pan as whole");
    }

    // The same bytes sent at once but read with long pauses between the reads (the machine had
    // no room for more keys meanwhile), each pause counted as no silence: the keys of the whole.
    {
        KeyDecoder decoder(table, erase, timeout);
        std::vector<int> keys;
        int64_t now = 1000;
        for (const Chunk& chunk : chunks) {
            decoder.Feed(chunk.bytes, now);
            Append(keys, decoder.Take(now));
            now += 5000;
            decoder.ReadingResumed(now);
            Append(keys, decoder.Take(now));
        }
        Append(keys, decoder.Take(SettledTime(decoder, now, timeout)));
        FUZZ_CHECK(keys == whole, "paused: " + Keys(keys) + "/ whole: " + Keys(whole));
    }

    // At the chunks' own times, keys taken as a presenter takes them: after each read, and when
    // the timeout the decoder asks for has passed.
    {
        KeyDecoder decoder(table, erase, timeout);
        int64_t now = 1000;
        for (const Chunk& chunk : chunks) {
            const int64_t arrives = now + chunk.gap_ms;
            const int wait = decoder.MsUntilTimeout(now);
            if (wait >= 0 && now + wait <= arrives) {
                for (int key : decoder.Take(now + wait))
                    FUZZ_CHECK(IsDecodedKey(key), std::to_string(key));
                FUZZ_CHECK(!decoder.HasPending(), "bytes the timeout has resolved are decoded");
            }
            now = arrives;
            decoder.Feed(chunk.bytes, now);
            for (int key : decoder.Take(now)) FUZZ_CHECK(IsDecodedKey(key), std::to_string(key));
        }
        const int64_t settled = SettledTime(decoder, now, timeout);
        for (int key : decoder.Take(settled)) FUZZ_CHECK(IsDecodedKey(key), std::to_string(key));
        FUZZ_CHECK(!decoder.HasPending(), "nothing is undecided after the timeout");
        FUZZ_CHECK(decoder.MsUntilTimeout(settled) == -1);
    }

    // Plain bytes are keys one for one: the erase byte is Backspace, NUL is Ctrl-@.
    bool plain = true;
    for (unsigned char c : all) plain = plain && c < 0x80 && c != 0x1B;
    if (plain) {
        std::vector<int> expected;
        for (unsigned char c : all)
            expected.push_back(c == erase && erase != 0 ? pc_char::kBackspace
                               : c == 0                 ? ExtendedKeyCode(pc_scan::kCtrlAt)
                                                        : c);
        FUZZ_CHECK(whole == expected, Keys(whole));
    }
    return 0;
}

}  // namespace selfdoc
