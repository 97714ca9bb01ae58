#include "console/terminal/row_draw_cost.h"

#include <cstdint>
#include <cstring>

namespace selfdoc {

namespace {

static_assert(sizeof(Cell) == 2, "four cells are compared as one 64-bit word");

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

}  // namespace

long DrawCost(const Cell* now, const Cell* shown) {
    const auto blank = [](const Cell& c) { return c.ch == ' ' || c.ch == 0; };
    int end = kScreenColumns;
    while (end > 0 && blank(now[end - 1])) --end;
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
