#include "hosts/terminal/row_draw_cost.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace selfdoc {

namespace {

// The first cell of from..to - 1 where rows a and b differ, or `to`: four cells at a time.
int FirstDifference(const Cell* a, const Cell* b, int from, int to) {
    int c = from;
    for (; c + 4 <= to; c += 4) {
        uint64_t x, y;
        std::memcpy(&x, a + c, 8);
        std::memcpy(&y, b + c, 8);
        if (x != y) break;
    }
    while (c < to && a[c] == b[c]) ++c;
    return c;
}

// The last cell of from..to - 1 where rows a and b differ, or from - 1.
int LastDifference(const Cell* a, const Cell* b, int from, int to) {
    int c = to;
    for (; c - 4 >= from; c -= 4) {
        uint64_t x, y;
        std::memcpy(&x, a + c - 4, 8);
        std::memcpy(&y, b + c - 4, 8);
        if (x != y) break;
    }
    while (c > from && a[c - 1] == b[c - 1]) --c;
    return c - 1;
}

// The characters of a word of four cells, and four spaces.
constexpr uint64_t kCharacters = FourCells(Cell{0xFF, 0});
constexpr uint64_t kFourSpaces = FourCells(Cell{' ', 0});

}  // namespace

int BlankEnd(const Cell* row) {
    static_assert(kScreenColumns % 4 == 0);
    const auto blank = [](const Cell& c) { return c.ch == ' ' || c.ch == 0; };
    // Most rows end in many spaces: four at a time while they are spaces.
    int end = kScreenColumns;
    for (; end >= 4; end -= 4) {
        uint64_t word;
        std::memcpy(&word, row + end - 4, 8);
        if ((word & kCharacters) != kFourSpaces) break;
    }
    while (end > 0 && blank(row[end - 1])) --end;
    return end;
}

long DrawCost(const Cell* now, const Cell* shown) {
    const auto blank = [](const Cell& c) { return c.ch == ' ' || c.ch == 0; };
    const int end = BlankEnd(now);
    if (!shown) {
        int first = 0;
        while (first < end && blank(now[first])) ++first;
        return end - first;  // the last cell before `end` is text
    }
    const int first = FirstDifference(now, shown, 0, end);
    const long cost = first < end ? LastDifference(now, shown, first, end) - first + 1 : 0;
    return FirstDifference(now, shown, end, kScreenColumns) < kScreenColumns ? cost + 3 : cost;
}

}  // namespace selfdoc
