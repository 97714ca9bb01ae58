/*
 * Feeds bytes with made-up millisecond times into a KeyDecoder and compares the PC key codes it
 * hands back. A decoder is built from a key table, an erase character and a timeout; Feed stores
 * input, and Take, given a time of its own, returns the keys that are settled by then. Since every
 * time is an argument, the timeout cases need no clock and no waiting. Key lists are compared
 * through Show, so a failure prints codes and not raw numbers. The Alt scan codes, which the
 * Esc-plus-character cases rely on, are also checked alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "console/virtual_pc.h"
#include "tests/unit/terminal_test_support.h"

namespace {

// Show prints a key with bit 0x100 set as "0 " and its low byte, so this one reads "0 72" in a
// failure message.
constexpr int kUp = ExtendedKeyCode(72);
constexpr int kPgDn = ExtendedKeyCode(81);
constexpr int kCtrlPgDn = ExtendedKeyCode(118);
constexpr int kF1 = ExtendedKeyCode(59);

// A small table with the shapes that matter: SS3 and CSI keys, and one key that is a prefix of
// another.
std::vector<KeyBinding> Table() {
    // PgDn and Ctrl-PgDn agree in their first three bytes and part at the fourth, '~' against ';',
    // so a decoder that has seen only those three must wait for more.
    return {{"\x1bOA", kUp}, {"\x1bOP", kF1}, {"\x1b[6~", kPgDn}, {"\x1b[6;5~", kCtrlPgDn}, {"\x1b[1~", 71 | 0x100},
            {"\x1b[1;5H", ExtendedKeyCode(119)}};
}

// One read from the terminal. The bytes are a view, so they must outlive the case, as string
// literals do. A view made from a plain literal ends at the first zero byte, which is why the
// Ctrl-@ case gives its length of 1.
struct Chunk {
    std::string_view bytes;
    int64_t at_ms;
};

// The timeout is 50 ms after the last byte fed: an Esc at 0 gives nothing at 49 and 27 at 50,
// while Esc at 0 and '[' at 30 are still waiting at 60.
TEST(KeyDecoder, DecodesByteSequencesIntoPcKeys) {
    const struct {
        const char* name;
        std::vector<Chunk> input;
        int64_t take_at_ms;
        std::vector<int> keys;
    } kCases[] = {
        {"plain letters", {{"ab", 0}}, 0, {'a', 'b'}},
        {"Enter is 13", {{"\r", 0}}, 0, {13}},
        {"the erase character is Backspace", {{"\x7f", 0}}, 0, {8}},
        {"Ctrl-H stays 8", {{"\x08", 0}}, 0, {8}},
        {"Ctrl-@ is 0 then scan code 3", {{std::string_view("\0", 1), 0}}, 0, {ExtendedKeyCode(3)}},
        {"a table key", {{"\x1bOA", 0}}, 0, {kUp}},
        {"the longer of two keys that share a start", {{"\x1b[6;5~", 0}}, 0, {kCtrlPgDn}},
        {"keys back to back", {{"\x1bOA\x1b[6~x", 0}}, 0, {kUp, kPgDn, 'x'}},
        {"a key split over two reads", {{"\x1b[6", 0}, {";5~", 5}}, 5, {kCtrlPgDn}},
        {"lone Esc before the timeout", {{"\x1b", 0}}, 49, {}},
        {"lone Esc at the timeout", {{"\x1b", 0}}, 50, {27}},
        {"unfinished key before the timeout", {{"\x1b[6", 0}}, 49, {}},
        {"the timeout counts from the last byte", {{"\x1b", 0}, {"[", 30}}, 60, {}},
        {"Esc Esc: one Esc, the second waits", {{"\x1b\x1b", 0}}, 0, {27}},
        {"Esc Esc after the timeout", {{"\x1b\x1b", 0}}, 50, {27, 27}},
        {"Alt-x", {{"\x1bx", 0}}, 0, {ExtendedKeyCode(45)}},
        {"Alt-Shift-X as Alt-x", {{"\x1bX", 0}}, 0, {ExtendedKeyCode(45)}},
        {"Alt-1", {{"\x1b" "1", 0}}, 0, {ExtendedKeyCode(120)}},
        {"Alt-9", {{"\x1b" "9", 0}}, 0, {ExtendedKeyCode(128)}},
        {"Alt-0", {{"\x1b" "0", 0}}, 0, {ExtendedKeyCode(129)}},
        {"Alt-minus and Alt-equals", {{"\x1b-\x1b=", 0}}, 0, {ExtendedKeyCode(130), ExtendedKeyCode(131)}},
        {"Alt-q and Alt-m: first and last letter rows", {{"\x1bq\x1bm", 0}}, 0, {ExtendedKeyCode(16), ExtendedKeyCode(50)}},
        {"Esc then a character with no Alt code", {{"\x1b!", 0}}, 0, {27, '!'}},
        {"Esc then Enter", {{"\x1b\r", 0}}, 0, {27, 13}},
        {"Alt-[ alone after the timeout", {{"\x1b[", 0}}, 50, {27, '['}},
        {"Alt-O alone after the timeout", {{"\x1bO", 0}}, 50, {ExtendedKeyCode(24)}},
        {"unknown CSI sequence dropped whole", {{"\x1b[99;9~z", 0}}, 0, {'z'}},
        {"unknown SS3 key dropped whole", {{"\x1bOZz", 0}}, 0, {'z'}},
        {"unknown sequence with intermediate byte", {{"\x1b[2 qz", 0}}, 0, {'z'}},
        {"unfinished unknown sequence dropped at the timeout", {{"\x1b[12;3", 0}}, 50, {}},
        {"console-style F1 unknown to the table", {{"\x1b[[Az", 0}}, 0, {'z'}},
        {"UTF-8 letter to code page 437", {{"\xc3\xa9", 0}}, 0, {0x82}},
        {"UTF-8 box drawing", {{"\xe2\x95\x90", 0}}, 0, {0xCD}},
        {"UTF-8 character split over reads", {{"\xe2\x95", 0}, {"\x90", 3}}, 3, {0xCD}},
        {"character code page 437 lacks is dropped", {{"\xe2\x82\xacx", 0}}, 0, {'x'}},
        {"stray continuation byte dropped", {{"\x80x", 0}}, 0, {'x'}},
        {"malformed UTF-8 dropped, next byte kept", {{"\xc3x", 0}}, 0, {'x'}},
        {"overlong encoding dropped", {{"\xe0\x80\xafx", 0}}, 0, {'x'}},
        {"unfinished UTF-8 dropped at the timeout", {{"\xe2\x95", 0}}, 50, {}},
    };
    for (const auto& c : kCases) {
        // A new decoder for each case keeps bytes left pending by one case out of the next.
        KeyDecoder decoder(Table(), 0x7F, 50);
        // All chunks go in before the single Take, so a key split over reads has to be joined
        // inside the decoder.
        for (const Chunk& chunk : c.input) decoder.Feed(chunk.bytes, chunk.at_ms);
        EXPECT_EQ(Show(decoder.Take(c.take_at_ms)), Show(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, PendingBytesResolveOnceAndReportTheirTimeout) {
    KeyDecoder decoder(Table(), 0x7F, 25);
    EXPECT_EQ(decoder.MsUntilTimeout(0), -1) << "nothing pending";
    decoder.Feed("\x1b", 100);
    // The Esc came at 100 and the timeout is 25, so at 110 there are 15 ms left.
    EXPECT_EQ(decoder.MsUntilTimeout(110), 15);
    EXPECT_TRUE(decoder.Take(110).empty());
    // Past the deadline of 125 the answer stays at 0; -1 is kept for "nothing pending".
    EXPECT_EQ(decoder.MsUntilTimeout(130), 0);
    // Asking for the remaining time did not use up the Esc: it is still there for this Take,
    // exactly at its deadline.
    EXPECT_EQ(Show(decoder.Take(125)), "27");
    EXPECT_TRUE(decoder.Take(200).empty()) << "the Esc is delivered once";
    EXPECT_EQ(decoder.MsUntilTimeout(200), -1);
}

TEST(KeyDecoder, TableEntriesNotStartingWithEscAreIgnored) {
    // Backspace comes from the erase character; a kbs of ^H or ^? in the table must not turn
    // other bytes into keys.
    KeyDecoder decoder({{"\x7f", ExtendedKeyCode(83)}, {"x", 'y'}}, 0x08, 25);
    // The erase character here is 0x08, so 0x7F has no special role and comes out as itself, as
    // does 'x', although the table names both.
    decoder.Feed("\x7fx\x08", 0);
    EXPECT_EQ(Show(decoder.Take(0)), Show({0x7F, 'x', 8}));
}

// A result of 0 means the character has no Alt code; letters give the same code in either case, as
// 'F' shows with 33.
TEST(KeyDecoder, AltScanCodes) {
    const struct {
        char ch;
        int scan;
    } kCases[] = {{'q', 16}, {'p', 25}, {'a', 30}, {'l', 38}, {'z', 44}, {'m', 50}, {'F', 33},
                  {'1', 120}, {'0', 129}, {'-', 130}, {'=', 131}, {'!', 0}, {'\0', 0}, {'[', 0}};
    for (const auto& c : kCases) EXPECT_EQ(AltScanCode(c.ch), c.scan) << "'" << c.ch << "'";
}

}  // namespace
