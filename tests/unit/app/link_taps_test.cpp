// A tap on a link's label gives the keys that follow that link, also where an earlier link on
// screen has the same digit; run through the reader, those keys end on the tapped link's target.
#include "app/link_taps.h"

#include <gtest/gtest.h>

#include "app/program_state.h"
#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

using namespace keys;

// Body line 1 "Menu 1 first" (its 1 in column 6) links to line 20; line 3, after a tab,
// "Again 1 second 2" (columns 15 and 24) to lines 25 and 30; line 4 "3 and 3" has two 3s.
std::string TwoOnesDocument() {
    std::string text = "#Links" + kCR + "Menu " + Link("1", 20) + " first" + kCR + "plain" + kCR +
                       "\t" + Link("Again 1", 25) + " second " + Link("2", 30) + kCR +
                       Link("3", 21) + " and " + Link("3", 22) + kCR;
    for (int i = 5; i <= 40; ++i) text += "Line " + std::to_string(i) + kCR;
    return text;
}

// The keys a tap at row, col gives once the reader has run the keys before.
std::vector<int> KeysAfter(VirtualPc& pc, const std::vector<int>& before, int row, int col) {
    RunWithKeys(pc, {}, before);
    return KeysForTapAt(ReaderState(), row, col);
}

TEST(LinkTaps, ATapGivesTheKeysThatFollowTheLinkTapped) {
    BlockSwap swap;
    swap.Load(TwoOnesDocument());
    const int down = kDown;
    // clang-format off
    const struct {
        const char* what;
        std::vector<int> before;
        int row, col;
        std::vector<int> keys;
    } cases[] = {
        {"the first 1",                           {},     2, 6,  {'1'}},
        {"a column beside it",                    {},     2, 7,  {'1'}},
        {"the second 1: the first scrolled away", {},     4, 15, {down, '1'}},
        {"the 2 on that line",                    {},     4, 24, {'2'}},
        {"two 3s on one line: the first",         {},     5, 1,  {'3'}},
        {"the second, which no key reaches",      {},     5, 7,  {'3'}},
        {"no label there",                        {},     3, 3,  {}},
        {"the title row",                         {},     1, 6,  {}},
        {"the status row",                        {},     25, 6, {}},
        {"after a line down the second 1 is one up", {down}, 3, 15, {'1'}},
    };
    // clang-format on
    for (const auto& c : cases) {
        VirtualPc pc;
        EXPECT_EQ(KeysAfter(pc, c.before, c.row, c.col), c.keys) << c.what;
    }
}

TEST(LinkTaps, TheKeysEndOnTheTappedLinksTarget) {
    BlockSwap swap;
    swap.Load(TwoOnesDocument());
    for (const auto& [row, col, target] : {std::tuple{2, 6, 20}, {4, 15, 25}, {4, 24, 30}}) {
        VirtualPc pc;
        const std::vector<int> keys = KeysAfter(pc, {}, row, col);
        VirtualPc again;
        RunWithKeys(again, {}, keys);
        EXPECT_EQ(again.RowText(2).substr(0, 8), "Line " + std::to_string(target) + " ")
            << row << "," << col;
    }
}

TEST(LinkTaps, WhereThePageCannotScrollTheDigitAloneIsGiven) {
    // Both 1s on the last page of a short document: nothing to scroll.
    BlockSwap swap;
    swap.Load("#Short" + kCR + Link("1", 3) + kCR + "x" + kCR + Link("1", 1) + kCR);
    VirtualPc pc;
    EXPECT_EQ(KeysAfter(pc, {}, 4, 1), std::vector<int>{'1'});
}

}  // namespace

}  // namespace selfdoc
