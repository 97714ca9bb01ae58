// The moved-row search on its own: rows given as line numbers (what each row shows before and
// after), a cost of 60 bytes for a row drawn over another or over blanks, 0 for the same line,
// and 2 for a line alike but for its number.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/terminal/moved_rows.h"

namespace selfdoc {

namespace {

constexpr long kScrollCost = 20;

// A screen as line numbers; 0 is a blank row, and a line's "alike" text is its number mod
// `period` (0: every line unique).
struct Screens {
    std::vector<int> before, after;
    int period = 0;
    std::vector<int> changed_a_little;  // rows of `after` that differ a little from their line
};

uint64_t Whole(int line) { return line == 0 ? 0x9e37u : uint64_t(line) * 0x100000001b3u + 7; }
uint64_t Alike(int line, int period) {
    return line == 0 ? 0x9e37u : uint64_t(period ? line % period : line) * 31 + 5;
}

struct Result {
    RowsToScroll scroll;
    long cost_calls = 0;
};

Result Search(const Screens& s) {
    const size_t n = s.after.size();
    std::vector<uint64_t> old_whole(n), new_whole(n), old_alike(n), new_alike(n);
    std::vector<char> changed_bytes(n);
    for (size_t r = 0; r < n; ++r) {
        const bool little =
            std::count(s.changed_a_little.begin(), s.changed_a_little.end(), int(r)) != 0;
        old_whole[r] = Whole(s.before[r]);
        new_whole[r] = little ? Whole(s.after[r]) ^ 1 : Whole(s.after[r]);
        old_alike[r] = Alike(s.before[r], s.period);
        new_alike[r] = Alike(s.after[r], s.period);
        changed_bytes[r] = new_whole[r] != old_whole[r];
    }
    bool changed[256];
    for (size_t r = 0; r < n; ++r) changed[r] = changed_bytes[r] != 0;
    Result result;
    const RowDrawCost cost = [&](int row, int from) -> long {
        ++result.cost_calls;
        const int line = s.after[size_t(row)];
        const bool little =
            std::count(s.changed_a_little.begin(), s.changed_a_little.end(), row) != 0;
        if (from < 0) return line == 0 ? 0 : 60;
        const int shown = s.before[size_t(from)];
        if (shown == line) return little ? 5 : 0;
        if (s.period && line != 0 && shown != 0 && line % s.period == shown % s.period) return 2;
        return line == 0 && shown == 0 ? 0 : 60;
    };
    result.scroll = FindRowsToScroll({old_whole, old_alike}, {new_whole, new_alike},
                                     std::span<const bool>(changed, n), cost, kScrollCost);
    return result;
}

// Rows 0 and n-1 stand still (a title and a status row); the body shows lines from `top` on.
Screens Page(int rows, int top_before, int top_after) {
    Screens s;
    for (int r = 0; r < rows; ++r) {
        const bool body = r > 0 && r < rows - 1;
        s.before.push_back(body ? 1000 + top_before + r : 10 + r);
        s.after.push_back(body ? 1000 + top_after + r : 10 + r);
    }
    return s;
}

TEST(MovedRows, ScrollsTheBlockThatMovedWhenThatSaves) {
    Screens highlighted = Page(25, 0, 10);
    highlighted.changed_a_little = {11};  // a found word highlighted in a row that moved
    Screens alike = Page(25, 0, 23);
    alike.period = 7;  // no line is found again, but lines two rows off read alike
    Screens blanks;    // only blank rows in common: no shift is worth it
    for (int r = 0; r < 25; ++r) {
        blanks.before.push_back(r % 2 ? 0 : 100 + r);
        blanks.after.push_back(r % 2 ? 0 : 200 + r);
    }
    const struct {
        const char* name;
        Screens screens;
        RowsToScroll want;
    } kCases[] = {
        {"one line down", Page(25, 0, 1), {1, 23, 1}},
        {"one line up", Page(25, 1, 0), {1, 23, -1}},
        {"a page down keeps one line", Page(25, 0, 22), {1, 23, 22}},
        {"a find ten lines on, a row highlighted", highlighted, {1, 23, 10}},
        {"a page like the shown one two rows off", alike, {1, 23, 2}},
        {"a page down at 100 rows", Page(100, 0, 97), {1, 98, 97}},
        {"nothing in common", Page(25, 0, 100), {}},
        {"blank rows in common only", blanks, {}},
        {"nothing changed", Page(25, 3, 3), {}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(Search(c.screens).scroll, c.want)
            << c.name << ": got " << Search(c.screens).scroll.top << ".."
            << Search(c.screens).scroll.bottom << " by " << Search(c.screens).scroll.up;
    }
}

TEST(MovedRows, ItsWorkGrowsLinearlyWithTheRows) {
    for (const int shift : {1, 10, -10}) {
        const long small = Search(Page(50, 20, 20 + shift)).cost_calls;
        const long large = Search(Page(200, 20, 20 + shift)).cost_calls;
        EXPECT_LE(large, 5 * small) << "shift " << shift << ": " << small << " then " << large;
    }
    // A page move, where every row changed.
    const long small = Search(Page(50, 0, 47)).cost_calls;
    const long large = Search(Page(200, 0, 197)).cost_calls;
    EXPECT_LE(large, 5 * small) << small << " then " << large;
}

}  // namespace

}  // namespace selfdoc
