// The PC keyboard's table: the codes every host and script of keys takes from it, checked against
// the codes the keyboard BIOS gives.
#include <gtest/gtest.h>

#include <set>

#include "console/pc_keyboard.h"

namespace selfdoc {

namespace {

using M = PcModifier;

// Function keys and the cursor block with each modifier, as the enhanced keyboard's BIOS gives
// them; Shift leaves the cursor block's plain codes, and keys outside the block have none there.
TEST(PcKeyboard, ModifiedKeysHaveTheBiosCodes) {
    const struct {
        const char* what;
        int code, bios;
    } kCases[] = {
        {"F1", FunctionKeyScan(1, M::kPlain), 59},
        {"F10", FunctionKeyScan(10, M::kPlain), 68},
        {"F11", FunctionKeyScan(11, M::kPlain), 133},
        {"F12", FunctionKeyScan(12, M::kPlain), 134},
        {"Shift-F1", FunctionKeyScan(1, M::kShift), 84},
        {"Shift-F10", FunctionKeyScan(10, M::kShift), 93},
        {"Shift-F11", FunctionKeyScan(11, M::kShift), 135},
        {"Ctrl-F1", FunctionKeyScan(1, M::kCtrl), 94},
        {"Ctrl-F10", FunctionKeyScan(10, M::kCtrl), 103},
        {"Ctrl-F12", FunctionKeyScan(12, M::kCtrl), 138},
        {"Alt-F1", FunctionKeyScan(1, M::kAlt), 104},
        {"Alt-F10", FunctionKeyScan(10, M::kAlt), 113},
        {"Alt-F11", FunctionKeyScan(11, M::kAlt), 139},
        {"Alt-F12", FunctionKeyScan(12, M::kAlt), 140},
        {"Ctrl-Home", NavigationKeyScan(71, M::kCtrl), 119},
        {"Ctrl-Up", NavigationKeyScan(72, M::kCtrl), 141},
        {"Ctrl-PgUp", NavigationKeyScan(73, M::kCtrl), 132},
        {"Ctrl-Left", NavigationKeyScan(75, M::kCtrl), 115},
        {"Ctrl-Right", NavigationKeyScan(77, M::kCtrl), 116},
        {"Ctrl-End", NavigationKeyScan(79, M::kCtrl), 117},
        {"Ctrl-Down", NavigationKeyScan(80, M::kCtrl), 145},
        {"Ctrl-PgDn", NavigationKeyScan(81, M::kCtrl), 118},
        {"Ctrl-Ins", NavigationKeyScan(82, M::kCtrl), 146},
        {"Ctrl-Del", NavigationKeyScan(83, M::kCtrl), 147},
        {"Alt-Home", NavigationKeyScan(71, M::kAlt), 151},
        {"Alt-Up", NavigationKeyScan(72, M::kAlt), 152},
        {"Alt-PgUp", NavigationKeyScan(73, M::kAlt), 153},
        {"Alt-Left", NavigationKeyScan(75, M::kAlt), 155},
        {"Alt-Right", NavigationKeyScan(77, M::kAlt), 157},
        {"Alt-End", NavigationKeyScan(79, M::kAlt), 159},
        {"Alt-Down", NavigationKeyScan(80, M::kAlt), 160},
        {"Alt-PgDn", NavigationKeyScan(81, M::kAlt), 161},
        {"Alt-Ins", NavigationKeyScan(82, M::kAlt), 162},
        {"Alt-Del", NavigationKeyScan(83, M::kAlt), 163},
        {"Shift-Up", NavigationKeyScan(72, M::kShift), 72},
        {"Del", NavigationKeyScan(83, M::kPlain), 83},
        {"Ctrl with the keypad's centre", NavigationKeyScan(76, M::kCtrl), 0},
        {"Alt-F1 is no cursor key", NavigationKeyScan(59, M::kAlt), 0},
    };
    for (const auto& c : kCases) EXPECT_EQ(c.code, c.bios) << c.what;

    // Every function key and modifier has a code of its own.
    std::set<int> codes;
    for (const M m : {M::kPlain, M::kShift, M::kCtrl, M::kAlt}) {
        for (int n = 1; n <= 12; ++n) codes.insert(FunctionKeyScan(n, m));
    }
    EXPECT_EQ(codes.size(), 48u);
}

TEST(PcKeyboard, AltCountsOverCtrlOverShift) {
    const struct {
        bool shift, ctrl, alt;
        PcModifier strongest;
    } kCases[] = {{false, false, false, M::kPlain}, {true, false, false, M::kShift},
                  {true, true, false, M::kCtrl},    {false, true, true, M::kAlt},
                  {true, false, true, M::kAlt},     {true, true, true, M::kAlt}};
    for (const auto& c : kCases) {
        EXPECT_EQ(StrongestModifier(c.shift, c.ctrl, c.alt), c.strongest)
            << c.shift << c.ctrl << c.alt;
    }
}

TEST(PcKeyboard, AltScanCodes) {
    const struct {
        char ch;
        int scan;
    } kCases[] = {{'q', 16},  {'p', 25},  {'a', 30},  {'l', 38},  {'z', 44}, {'m', 50}, {'F', 33},
                  {'1', 120}, {'0', 129}, {'-', 130}, {'=', 131}, {'!', 0},  {'\0', 0}, {'[', 0}};
    for (const auto& c : kCases) EXPECT_EQ(AltScanCode(c.ch), c.scan) << "'" << c.ch << "'";
}

// A host that knows only the key's position (no character) must find the same key a character
// names: the two directions of the layout agree, and keys without a character have none.
TEST(PcKeyboard, CharacterOfAKeyAndTheKeyOfACharacterAgree) {
    int keys_with_characters = 0;
    for (int scan = 0; scan < 256; ++scan) {
        const char ch = CharacterOfKey(scan);
        if (ch == 0) continue;
        ++keys_with_characters;
        EXPECT_EQ(CharacterKeyScan(ch), scan) << "'" << ch << "'";
    }
    EXPECT_EQ(keys_with_characters, 12 + 26);
    for (const int scan : {0, 1, 14, 15, 26, 28, 29, 39, 41, 43, 51, 59, 72, 120})
        EXPECT_EQ(CharacterOfKey(scan), 0) << scan;
    EXPECT_EQ(CharacterOfKey(2), '1');
    EXPECT_EQ(CharacterOfKey(11), '0');
    EXPECT_EQ(CharacterOfKey(44), 'z');
}

}  // namespace

}  // namespace selfdoc
