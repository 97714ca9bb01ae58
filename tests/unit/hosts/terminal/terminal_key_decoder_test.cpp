/*
 * Feeds terminal bytes with made-up millisecond times into a KeyDecoder and checks which keys, pan
 * moves and waiting times come out. A test builds a decoder from a key table, the byte that counts
 * as erase and the Esc timeout in milliseconds, calls Feed with what one read would bring, then
 * Take with the current time. Because the caller passes the time in, timeouts are tested without
 * sleeping; the real clock serves the speed test at the end. Key lists are compared as text from
 * Show or Described, so a failure prints readable keys. Decoders are built inside the tests, so
 * pending bytes cannot leak from one case into another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "console/virtual_pc.h"
#include "tests/unit/terminal_test_support.h"

namespace selfdoc {

namespace {

constexpr int kUp = ExtendedKeyCode(pc_scan::kUp);
constexpr int kPgDn = ExtendedKeyCode(pc_scan::kPgDn);
constexpr int kCtrlPgDn = ExtendedKeyCode(pc_scan::kCtrlPgDn);
constexpr int kF1 = ExtendedKeyCode(pc_scan::kF1);

// A small table with the shapes that matter: SS3 and CSI keys, and one key that is a prefix of
// another.
std::vector<KeyBinding> Table() {
    // The two PgDn entries share the start ESC [ 6, so after those three bytes the decoder cannot
    // tell them apart and has to wait for "~" or ";5~". Several cases below cut their input at
    // that point.
    return {{"\x1bOA", kUp},
            {"\x1bOP", kF1},
            {"\x1b[6~", kPgDn},
            {"\x1b[6;5~", kCtrlPgDn},
            {"\x1b[1~", ExtendedKeyCode(pc_scan::kHome)},
            {"\x1b[1;5H", ExtendedKeyCode(pc_scan::kCtrlHome)}};
}

struct Chunk {
    // A view, so the bytes must outlive the case, as string literals do. A view made from a bare
    // literal ends at the first zero byte, which is why the Ctrl-@ case gives the length 1 itself.
    std::string_view bytes;
    int64_t at_ms;
};

// Bytes fed in chunks, and the keys taken at `take_at_ms`.
struct DecodeCase {
    const char* name;
    std::vector<Chunk> input;
    // On the same clock as at_ms. The distance from the last chunk decides whether unfinished
    // bytes still wait or are resolved: with a timeout of 50, a lone Esc gives nothing at 49 and
    // 27 at 50.
    int64_t take_at_ms;
    std::vector<int> keys;
};

TEST(KeyDecoder, DecodesByteSequencesIntoPcKeys) {
    // Esc and a character become one Alt key if that character has an Alt code; "!" has none, so
    // 27 and "!" come out separately. ESC [ and ESC O also open longer sequences, so they stay
    // undecided until the timeout, then give 27 and "[" or Alt-O. In the case that counts from the
    // last byte, 60 ms have passed since the Esc but 30 since the "[", so nothing is due yet.
    const DecodeCase kCases[] = {
        // clang-format off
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
        // clang-format on
    };
    for (const auto& c : kCases) {
        KeyDecoder decoder(Table(), 0x7F, 50);
        // The chunks go in without a Take between them, so a key or character split over two reads
        // must be joined from bytes the decoder kept.
        for (const Chunk& chunk : c.input) decoder.Feed(chunk.bytes, chunk.at_ms);
        EXPECT_EQ(Show(decoder.Take(c.take_at_ms)), Show(c.keys)) << c.name;
    }
}

// Shift-Left and Shift-Right, and the wheel reported as mouse buttons, move the view of a narrow
// window: they are counted as columns to pan, never given as keys; the vertical wheel gives
// lines as cursor keys; other mouse reports are dropped whole.
TEST(KeyDecoder, PanKeysAndWheelReportsArePansAndLines) {
    constexpr int kDown = ExtendedKeyCode(pc_scan::kDown);
    // The pan column is the sum of the moves: button 66 is one wheel step left and 67 one step
    // right, so 66, 67, 67 nets one step right. Shift, Alt and Ctrl add 4, 8 and 16 to the button:
    // 70, 78 and 86 are all 66 with modifiers. A vertical step gives three cursor keys. The low
    // seven bits of 99999966 are 94, which is 66 with all three modifiers, so masking without a
    // range check would take it for a wheel step.
    const struct {
        const char* name;
        std::vector<Chunk> input;
        std::vector<int> keys;
        int pan;
    } kCases[] = {
        // clang-format off
        {"Shift-Left", {{"\x1b[1;2D", 0}}, {}, -kPanKeyColumns},
        {"Shift-Right twice, between keys", {{"a\x1b[1;2Cb\x1b[1;2C", 0}}, {'a', 'b'}, 2 * kPanKeyColumns},
        {"the horizontal wheel", {{"\x1b[<66;10;5M\x1b[<67;10;5M\x1b[<67;10;5M", 0}}, {}, kPanWheelColumns},
        {"with Shift, Alt or Ctrl held", {{"\x1b[<70;1;1M\x1b[<78;1;1M\x1b[<86;1;1M", 0}}, {}, -3 * kPanWheelColumns},
        {"the wheel up and down", {{"\x1b[<64;200;100M\x1b[<65;1;1M", 0}}, {kUp, kUp, kUp, kDown, kDown, kDown}, 0},
        {"a report split over two reads", {{"\x1b[<67;4", 0}, {"0;2M", 5}}, {}, kPanWheelColumns},
        {"clicks, releases and moves are dropped", {{"\x1b[<0;5;5M\x1b[<0;5;5mx\x1b[<35;6;6M\x1b[<66;1;1m", 0}}, {'x'}, 0},
        {"a button number out of range", {{"\x1b[<99999966;1;1My", 0}}, {'y'}, 0},
        // clang-format on
    };
    for (const auto& c : kCases) {
        std::vector<KeyBinding> table = Table();
        // The shared table has no pan keys, so they are added to this copy. Without them the
        // Shift-arrow sequences would be unknown and dropped whole.
        table.push_back({"\x1b[1;2D", kPanLeft});
        table.push_back({"\x1b[1;2C", kPanRight});
        KeyDecoder decoder(std::move(table), 0x7F, 50);
        std::vector<int> keys;
        for (const Chunk& chunk : c.input) {
            decoder.Feed(chunk.bytes, chunk.at_ms);
            const std::vector<int> taken = decoder.Take(chunk.at_ms);
            keys.insert(keys.end(), taken.begin(), taken.end());
        }
        EXPECT_EQ(Show(keys), Show(c.keys)) << c.name;
        EXPECT_EQ(decoder.TakePan(), c.pan) << c.name;
        // Reading the pan resets it; a total that stayed would move the view again at the next
        // read.
        EXPECT_EQ(decoder.TakePan(), 0) << c.name << ": taken once";
    }
}

// The view stops at its ends, so moves that come in one read are handed on one by one: a move
// into the start and one out of it are not no move at all.
TEST(KeyDecoderTest, PanMovesReadTogetherComeEachAsItCame) {
    std::vector<KeyBinding> table = Table();
    table.push_back({"\x1b[1;2D", kPanLeft});
    table.push_back({"\x1b[1;2C", kPanRight});
    KeyDecoder decoder(std::move(table), 0x7F, 50);
    // Summed, these moves leave just kPanWheelColumns, as the two key moves cancel. Applied in
    // turn from the left edge, the first is stopped there and the others pan right by
    // kPanWheelColumns + kPanKeyColumns, so a sum would lose columns.
    decoder.Feed("\x1b[1;2D\x1b[<67;10;5M\x1b[1;2C", 0);
    EXPECT_TRUE(decoder.Take(0).empty());
    EXPECT_EQ(decoder.TakePanMoves(),
              (std::vector<int>{-kPanKeyColumns, kPanWheelColumns, kPanKeyColumns}));
    EXPECT_TRUE(decoder.TakePanMoves().empty());
}

// Decoded keys with pasted characters as "p<char>" and 8-bit meta as "m<hex>".
std::string Described(const std::vector<int>& keys) {
    std::string s;
    for (int k : keys) {
        if (!s.empty()) s += ' ';
        // The marks are bits set above the character byte, so the mark is tested first and the low
        // eight bits give the character. It is written as a decimal number: a pasted "a" becomes
        // p97, which cannot be confused with a typed "a".
        if (k & kPastedCharacter) {
            s += 'p';
            s += std::to_string(k & 0xFF);
        } else if (k & kEightBitMeta) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "m%02X", k & 0xFF);
            s += hex;
        } else {
            s += Show({k});
        }
    }
    return s;
}

std::vector<int> PastedText(std::string_view cp437) {
    std::vector<int> keys;
    // The loop variable must be unsigned: where char is signed, 0x82 would turn into a negative
    // int and set the high bits, the other marks among them.
    for (unsigned char c : cp437) keys.push_back(kPastedCharacter | c);
    return keys;
}

TEST(KeyDecoder, BracketedPasteIsTextAndEightBitMetaIsMarked) {
    // Takes the first list by value, so it can append to its own copy and return it.
    const auto then = [](std::vector<int> a, const std::vector<int>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // Inside a paste the 50 ms Esc timeout does not apply: an unfinished end mark still waits at
    // 60 ms, and a second of silence ends the paste. Characters that code page 437 lacks become
    // "?" here, while typed ones are dropped. C2 B0 to C2 B9 count as meta digits before any
    // conversion to a character; just outside that range, C2 BA converts to 0xA7 and C2 AF has no
    // counterpart, so that pair yields one key.
    const DecodeCase kCases[] = {
        // clang-format off
        {"a paste between its marks", {{"\x1b[200~ab 1\x1b[201~x", 0}}, 0, then(PastedText("ab 1"), {'x'})},
        {"key sequences inside a paste are text", {{"\x1b[200~\x1bOA\x1b[201~", 0}}, 0, PastedText("\x1bOA")},
        {"the marks split over reads", {{"\x1b[20", 0}, {"0~a\x1b[2", 1}, {"01~\x1bOA", 2}}, 2, then(PastedText("a"), {kUp})},
        {"an unfinished end mark waits", {{"\x1b[200~a\x1b[20", 0}}, 60, PastedText("a")},
        {"pasted UTF-8 to code page 437, a character it lacks as ?", {{"\x1b[200~\xc3\xa9\xe2\x82\xac\x1b[201~", 0}}, 0, PastedText("\x82?")},
        {"a pasted character split over reads", {{"\x1b[200~\xc3", 0}, {"\xa9\x1b[201~", 1}}, 1, PastedText("\x82")},
        {"a paste whose end never comes ends after a second without bytes", {{"\x1b[200~a", 0}, {"\x1bOA", 1500}}, 1500, then(PastedText("a"), {kUp})},
        {"8-bit meta in UTF-8: C2 B0..C2 B9", {{"\xc2\xb2\xc2\xb0\xc2\xb9", 0}}, 0, {kEightBitMeta | 0xB2, kEightBitMeta | 0xB0, kEightBitMeta | 0xB9}},
        {"8-bit meta outside UTF-8: B0..B9 alone", {{"\xb2\xb9", 0}}, 0, {kEightBitMeta | 0xB2, kEightBitMeta | 0xB9}},
        {"other Latin-1 characters stay characters", {{"\xc2\xba\xc2\xaf", 0}}, 0, {0xA7}},
        // clang-format on
    };
    for (const auto& c : kCases) {
        KeyDecoder decoder(Table(), 0x7F, 50);
        std::vector<int> keys;
        for (const Chunk& chunk : c.input) {
            decoder.Feed(chunk.bytes, chunk.at_ms);
            // Taking after each chunk, at its own time, checks that the paste state survives
            // between calls to Take, not just between calls to Feed.
            const std::vector<int> taken = decoder.Take(chunk.at_ms);
            keys.insert(keys.end(), taken.begin(), taken.end());
        }
        // For cases that end later than their last chunk, this gives the timeout a chance to act;
        // at an unchanged time it should add nothing.
        const std::vector<int> rest = decoder.Take(c.take_at_ms);
        keys.insert(keys.end(), rest.begin(), rest.end());
        EXPECT_EQ(Described(keys), Described(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, APasteWaitingForItsEndSleepsUntilItsSilenceEnds) {
    KeyDecoder decoder(Table(), 0x7F, 25);
    decoder.Feed("\x1b[200~a\x1b[2", 100);
    EXPECT_EQ(Described(decoder.Take(100)), "p97");
    // The last byte came at 100 and the silence lasts 1000 ms, so at 200 there are 900 left. With
    // the 25 ms timeout the answer would already be 0, and a caller sleeping for that long would
    // spin until the paste ended.
    EXPECT_EQ(decoder.MsUntilTimeout(200), 900) << "not the Esc timeout: no busy wait";
}

TEST(KeyDecoder, PendingBytesResolveOnceAndReportTheirTimeout) {
    KeyDecoder decoder(Table(), 0x7F, 25);
    EXPECT_EQ(decoder.MsUntilTimeout(0), -1) << "nothing pending";
    decoder.Feed("\x1b", 100);
    // 100 + 25 - 110 = 15. Once the moment has passed the answer is 0, not a negative number,
    // since -1 means that nothing is pending.
    EXPECT_EQ(decoder.MsUntilTimeout(110), 15);
    EXPECT_TRUE(decoder.Take(110).empty());
    EXPECT_EQ(decoder.MsUntilTimeout(130), 0);
    // Asking for the timeout at 130 resolved nothing, so the Esc is still there to take. Exactly
    // 25 ms after its byte counts as expired.
    EXPECT_EQ(Show(decoder.Take(125)), "27");
    EXPECT_TRUE(decoder.Take(200).empty()) << "the Esc is delivered once";
    EXPECT_EQ(decoder.MsUntilTimeout(200), -1);
}

// While the keys read could not be taken, the terminal was not read: what followed the pending
// bytes waited there, so the pause is no silence after them.
TEST(KeyDecoder, APauseInReadingIsNoSilence) {
    const struct {
        const char* name;
        std::string_view before, after;  // fed at 0 and, after a pause of reading, at 5000
        bool resumed;
        std::vector<int> keys;
    } kCases[] = {
        {"a key split by the pause", "\x1b[6", ";5~", true, {kCtrlPgDn}},
        {"an Esc at the end of the read", "x\x1b", "OA", true, {'x', kUp}},
        {"a paste across the pause", "\x1b[200~a", "b\x1b[201~", true, PastedText("ab")},
        {"not resumed: the Esc stood alone", "x\x1b", "OA", false, {'x', 27, 'O', 'A'}},
    };
    for (const auto& c : kCases) {
        KeyDecoder decoder(Table(), 0x7F, 50);
        decoder.Feed(c.before, 0);
        std::vector<int> keys = decoder.Take(0);
        // Must come before the next Take. It restarts the silence at 5000, so that Take leaves the
        // pending bytes alone and the rest, fed 1 ms later, completes them. Without it the Esc is
        // 5000 ms old and comes out as 27, and "OA" follows as two letters.
        if (c.resumed) decoder.ReadingResumed(5000);
        const std::vector<int> taken = decoder.Take(5000);
        keys.insert(keys.end(), taken.begin(), taken.end());
        decoder.Feed(c.after, 5001);
        const std::vector<int> rest = decoder.Take(5001);
        keys.insert(keys.end(), rest.begin(), rest.end());
        EXPECT_EQ(Described(keys), Described(c.keys)) << c.name;
    }
}

TEST(KeyDecoder, TableEntriesNotStartingWithEscAreIgnored) {
    // Backspace comes from the erase character; a kbs of ^H or ^? in the table must not turn
    // other bytes into keys.
    KeyDecoder decoder({{"\x7f", ExtendedKeyCode(83)}, {"x", 'y'}}, 0x08, 25);
    decoder.Feed("\x7fx\x08", 0);
    // The erase byte is 0x08 here, so 0x7F has no special role and passes through unchanged. Had
    // the table entries counted, the first two keys would be ExtendedKeyCode(83) and 'y'.
    EXPECT_EQ(Show(decoder.Take(0)), Show({0x7F, 'x', 8}));
}

TEST(KeyDecoder, TheSameBytesGiveTheSameKeysHoweverTheyAreSplit) {
    // Long unknown control sequences among keys, and keys that are prefixes of others.
    const std::string long_csi = "\x1b[" + std::string(40, '1') + "~";
    const std::string long_with_intermediates =
        "\x1b[" + std::string(30, '2') + "  " + std::string(10, ';') + "q";
    const struct {
        const char* name;
        // Owns its bytes, unlike Chunk, because they are joined at run time and a view would
        // outlive the temporary string.
        std::string bytes;
        std::vector<int> keys;
    } kCases[] = {
        // clang-format off
        {"a 43-byte unknown sequence between letters", "a" + long_csi + "1b", {'a', '1', 'b'}},
        {"with intermediate bytes", long_with_intermediates + "9", {'9'}},
        {"given up on a byte that cannot end it", "\x1b[" + std::string(35, '3') + "\rz", {13, 'z'}},
        {"keys around", "\x1bOA" + long_csi + "\x1b[6;5~x", {kUp, kCtrlPgDn, 'x'}},
        // clang-format on
    };
    for (const auto& c : kCases) {
        KeyDecoder whole(Table(), 0x7F, 50);
        whole.Feed(c.bytes, 0);
        EXPECT_EQ(Show(whole.Take(0)), Show(c.keys)) << c.name << ": in one read";
        // Tries every cut that leaves both parts non-empty. The second part comes 1 ms later, well
        // within the 50 ms, so no difference can be blamed on a timeout.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            KeyDecoder split(Table(), 0x7F, 50);
            std::vector<int> keys;
            split.Feed(std::string_view(c.bytes).substr(0, cut), 0);
            for (int key : split.Take(0)) keys.push_back(key);
            split.Feed(std::string_view(c.bytes).substr(cut), 1);
            for (int key : split.Take(1)) keys.push_back(key);
            EXPECT_EQ(Show(keys), Show(c.keys)) << c.name << ": split after " << cut << " bytes";
        }
    }
}

TEST(KeyDecoder, AGivenUpSequenceWhoseRestNeverCameLeavesLaterKeysAlone) {
    KeyDecoder decoder(Table(), 0x7F, 50);
    decoder.Feed("\x1b[" + std::string(40, '1'), 0);
    EXPECT_TRUE(decoder.Take(0).empty());
    // "x" could end a control sequence, so shortly after the digits it would be swallowed as the
    // final byte. After 500 ms, ten times the timeout, the abandoned sequence must no longer claim
    // it.
    decoder.Feed("x", 500);
    EXPECT_EQ(Show(decoder.Take(500)), Show({'x'})) << "typed long after, it is a key";
}

TEST(KeyDecoder, ALongPasteDecodesInTimeProportionalToItsLength) {
    // 1 MiB of letters, keys and UTF-8. Decoding that removes each key from the front of what is
    // left takes quadratic time: about 12 s here, against some 50 ms when linear. The bound only
    // tells a freeze from a decoder that works, far above what a loaded machine needs.
    const auto start = std::chrono::steady_clock::now();
    // The repeated pattern is 13 bytes long and gives 7 keys: a, b, c, Up, é, space and PgDn.
    // There are no paste marks around it, so the escape sequences decode as keys.
    std::string paste;
    while (paste.size() < (1u << 20)) paste += "abc\x1bOA\xc3\xa9 \x1b[6~";
    KeyDecoder decoder(Table(), 0x7F, 50);
    size_t keys = 0;
    // 65536 is 3 more than a multiple of 13, so the cut shifts through the pattern and some reads
    // end inside a key. All are fed at time 0, so no timeout can split one.
    for (size_t at = 0; at < paste.size(); at += 1u << 16) {
        decoder.Feed(std::string_view(paste).substr(at, 1u << 16), 0);
        keys += decoder.Take(0).size();
    }
    // The same bytes again in a single read, so that one large buffer is measured as well as many
    // smaller ones.
    decoder.Feed(paste, 0);
    keys += decoder.Take(0).size();
    // The text went in twice, and its length is a whole number of patterns, so the division is
    // exact: 80660 patterns of 7 keys, twice, make 1129240.
    EXPECT_EQ(keys, 2 * (paste.size() / 13) * 7);
    EXPECT_FALSE(decoder.HasPending());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
}

}  // namespace

}  // namespace selfdoc
