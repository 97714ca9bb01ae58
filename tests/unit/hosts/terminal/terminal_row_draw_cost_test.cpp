// The cost of drawing a row over another, against the cell-by-cell reading of its definition.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "hosts/terminal/row_draw_cost.h"

namespace selfdoc {

namespace {

struct Row {
    Cell cells[kScreenColumns];
};

Row RowOf(const std::string& text, uint8_t attr = 7) {
    Row row;
    for (int c = 0; c < kScreenColumns; ++c)
        row.cells[c] = Cell{uint8_t(c < int(text.size()) ? text[size_t(c)] : ' '), attr};
    return row;
}

// The definition cell by cell: the span from the first to the last differing cell before the
// row's blank end, and 3 more when a cell of the blank end differs.
long ReferenceCost(const Cell* now, const Cell* shown) {
    const auto blank = [](const Cell& c) { return c.ch == ' ' || c.ch == 0; };
    const auto differs = [&](int c) { return shown ? !(now[c] == shown[c]) : !blank(now[c]); };
    int end = kScreenColumns;
    while (end > 0 && blank(now[end - 1])) --end;
    int first = -1, last = -1;
    for (int c = 0; c < end; ++c) {
        if (!differs(c)) continue;
        if (first < 0) first = c;
        last = c;
    }
    long cost = first < 0 ? 0 : last - first + 1;
    if (shown) {
        for (int c = end; c < kScreenColumns; ++c) {
            if (differs(c)) return cost + 3;
        }
    }
    return cost;
}

TEST(RowDrawCost, CasesByHand) {
    const struct {
        const char* name;
        std::string now, shown;
        bool over_blanks;
        long cost;
    } kCases[] = {
        {"the same row", "line one", "line one", false, 0},
        {"one cell", "line one", "line ona", false, 1},
        {"first and last cell of the text", "xine onx", "line one", false, 8},
        {"a longer row shown: its end is erased", "line", "line one", false, 3},
        {"a shorter row shown: the new word", "line one", "line", false, 3},
        {"over blanks: the text", "  indented", "", true, 8},
        {"a blank row over blanks", "", "", true, 0},
        {"a blank row over text", "", "text", false, 3},
    };
    for (const auto& c : kCases) {
        const Row now = RowOf(c.now), shown = RowOf(c.shown);
        EXPECT_EQ(DrawCost(now.cells, c.over_blanks ? nullptr : shown.cells), c.cost) << c.name;
    }
    // Another colour is a difference too.
    const Row red = RowOf("line one", 4), grey = RowOf("line one", 7);
    EXPECT_EQ(DrawCost(red.cells, grey.cells), 8 + 3);
}

// Rows of text and blanks (of code 0 too) in a few colours, over rows that are much alike,
// a little alike or not at all: differences at every column and every distance from a multiple
// of four.
TEST(RowDrawCost, AgreesWithTheCellByCellReading) {
    std::mt19937 random(21);
    for (int round = 0; round < 20000; ++round) {
        Row now, shown;
        const int length = int(random() % (kScreenColumns + 1));
        const int kind = int(random() % 3);
        for (int c = 0; c < kScreenColumns; ++c) {
            const uint8_t ch = c < length ? uint8_t("ab  c\0"[random() % 6]) : uint8_t(' ');
            now.cells[c] = Cell{ch, uint8_t(random() % 3)};
            shown.cells[c] = now.cells[c];
            if (kind == 2 || random() % (kind == 0 ? 16 : 3) == 0)
                shown.cells[c] = Cell{uint8_t("a  \0"[random() % 4]), uint8_t(random() % 3)};
        }
        ASSERT_EQ(DrawCost(now.cells, shown.cells), ReferenceCost(now.cells, shown.cells))
            << "round " << round;
        ASSERT_EQ(DrawCost(now.cells, nullptr), ReferenceCost(now.cells, nullptr))
            << "round " << round;
    }
}

}  // namespace

}  // namespace selfdoc
