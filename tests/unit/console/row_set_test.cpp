// The row sets behind the changed marks and the frame writer's rows: ranges and block moves
// across the 64-row words, checked against a row-by-row model.
#include <gtest/gtest.h>

#include <vector>

#include "console/row_set.h"

namespace selfdoc {

namespace {

std::vector<int> Rows(const RowSet& set, int limit = kMaxScreenRows) {
    std::vector<int> rows;
    set.ForEach(limit, [&](int row) { rows.push_back(row); });
    return rows;
}

TEST(RowSet, RangesAreClippedToTheRowsAndCrossWords) {
    const struct {
        int first, last;
        int expected_first, expected_last;  // expected_first > expected_last: empty
    } kCases[] = {
        {0, 0, 0, 0},     {3, 9, 3, 9},     {60, 70, 60, 70},     {63, 64, 63, 64},
        {0, 254, 0, 254}, {-5, 2, 0, 2},    {250, 400, 250, 254}, {127, 128, 127, 128},
        {5, 4, 1, 0},     {300, 310, 1, 0}, {64, 127, 64, 127},
    };
    for (const auto& c : kCases) {
        const RowSet range = RowSet::Range(c.first, c.last);
        for (int row = 0; row < kMaxScreenRows; ++row)
            EXPECT_EQ(range.Test(row), row >= c.expected_first && row <= c.expected_last)
                << c.first << ".." << c.last << ", row " << row;
    }
    EXPECT_EQ(Rows(~RowSet{}).size(), size_t(kMaxScreenRows)) << "no row past the last one";
}

// A block move of the marks does what moving each row's mark in turn does: the rows landed on
// take the moved marks, the rows left keep theirs, every other row is untouched.
TEST(RowSet, AMoveCarriesTheMarksOfItsRowsAsMovingThemOneByOneWould) {
    const struct {
        int first, last, by;
    } kCases[] = {
        {1, 24, -1}, {1, 23, 1},   {2, 99, -1},    {1, 98, 1},      {60, 70, 1},  {60, 70, -1},
        {0, 253, 1}, {1, 254, -1}, {10, 200, 5},   {20, 240, -7},   {0, 120, 70}, {100, 254, -70},
        {63, 63, 1}, {64, 64, -1}, {130, 190, 64}, {130, 190, -64},
    };
    for (const auto& c : kCases) {
        for (int pattern = 0; pattern < 3; ++pattern) {
            bool model[kMaxScreenRows];
            RowSet set;
            for (int row = 0; row < kMaxScreenRows; ++row) {
                model[row] = pattern == 0   ? row % 3 == 0
                             : pattern == 1 ? (row * 7) % 11 < 4
                                            : row % 2;
                set.Assign(row, model[row]);
            }
            if (c.by > 0) {
                for (int row = c.last; row >= c.first; --row) model[row + c.by] = model[row];
            } else {
                for (int row = c.first; row <= c.last; ++row) model[row + c.by] = model[row];
            }
            set.MoveRange(c.first, c.last, c.by);
            for (int row = 0; row < kMaxScreenRows; ++row)
                EXPECT_EQ(set.Test(row), model[row]) << c.first << ".." << c.last << " by " << c.by
                                                     << ", pattern " << pattern << ", row " << row;
        }
    }
}

TEST(RowSet, ForEachVisitsTheRowsInOrderBelowTheLimit) {
    RowSet set;
    for (int row : {0, 5, 63, 64, 65, 127, 128, 200, 254}) set.Set(row);
    EXPECT_EQ(Rows(set), (std::vector<int>{0, 5, 63, 64, 65, 127, 128, 200, 254}));
    EXPECT_EQ(Rows(set, 128), (std::vector<int>{0, 5, 63, 64, 65, 127}));
    EXPECT_EQ(Rows(set, 0), (std::vector<int>{}));
    set.Clear(64);
    set.Assign(5, false);
    EXPECT_EQ(Rows(set & RowSet::Range(1, 130)), (std::vector<int>{63, 65, 127, 128}));
    EXPECT_TRUE(set.Any());
    set.ClearAll();
    EXPECT_FALSE(set.Any());
}

}  // namespace

}  // namespace selfdoc
