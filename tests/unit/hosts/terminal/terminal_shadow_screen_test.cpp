// The frame writer's copy of the terminal: what a scroll does to the rows it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "hosts/terminal/shadow_screen.h"

namespace selfdoc {

namespace {

constexpr int kRows = 8;
constexpr int kColumns = 4;

// A shadow whose row r shows glyph 'a' + r in pen r and was drawn, completely, from a video row
// of the same character.
ShadowScreen Lettered(std::vector<Cell>& video) {
    ShadowScreen shadow;
    shadow.Resize(kColumns, kRows);
    video.assign(size_t(kRows) * kScreenColumns, Cell{});
    for (int r = 0; r < kRows; ++r) {
        std::fill(video.begin() + r * kScreenColumns, video.begin() + (r + 1) * kScreenColumns,
                  Cell{uint8_t('a' + r), 7});
        shadow.Drew(r, &video[size_t(r) * kScreenColumns], true);
        std::fill(shadow.Row(r), shadow.Row(r) + kColumns, Shown{uint16_t('a' + r), PenId(r)});
    }
    return shadow;
}

TEST(ShadowScreen, AScrollMovesTheRowsAndBringsInUnknownOnesInTheFill) {
    struct Case {
        int top, bottom, up;
        const char* rows;  // the letter each row shows afterwards, '.' for the fill
    };
    const Case cases[] = {
        {1, 5, 2, "adef..gh"},  {1, 5, -2, "a..bcdgh"}, {0, 7, 1, "bcdefgh."},
        {0, 7, -3, "...abcde"}, {6, 7, 1, "abcdefh."},
    };
    for (const Case& c : cases) {
        std::vector<Cell> video;
        ShadowScreen shadow = Lettered(video);
        shadow.Scroll(c.top, c.bottom, c.up, Shown{u'.', 9});
        for (int r = 0; r < kRows; ++r) {
            const char letter = c.rows[r];
            const Shown* row = shadow.Row(r);
            SCOPED_TRACE(testing::Message() << "rows " << c.top << ".." << c.bottom << " up "
                                            << c.up << ", row " << r);
            for (int col = 0; col < kColumns; ++col) EXPECT_EQ(row[col].glyph, letter);
            if (letter == '.') {
                EXPECT_FALSE(shadow.Synced(r));
                EXPECT_EQ(shadow.KnownHash(r), 0u);
                EXPECT_EQ(row[0].pen, 9);
            } else {
                const int from = letter - 'a';
                EXPECT_TRUE(shadow.Synced(r));
                EXPECT_EQ(row[0].pen, from);
                EXPECT_EQ(shadow.Drawn(r)[0].ch, uint8_t(letter));
                EXPECT_EQ(shadow.KnownHash(r), RowHash(&video[size_t(from) * kScreenColumns]));
            }
            EXPECT_FALSE(shadow.Visited(r)) << "whoever scrolls decides which rows to look at";
        }
        shadow.Visit(c.top, c.bottom);
        for (int r = 0; r < kRows; ++r) EXPECT_EQ(shadow.Visited(r), r >= c.top && r <= c.bottom);
    }
}

TEST(ShadowScreen, ResetPutsEveryRowBackAndForgetsWhatWasDrawn) {
    std::vector<Cell> video;
    ShadowScreen shadow = Lettered(video);
    shadow.Scroll(0, 7, 3, Shown{});
    shadow.ClearVisits();
    shadow.Reset(Shown{u' ', 2});
    for (int r = 0; r < kRows; ++r) {
        EXPECT_FALSE(shadow.Synced(r)) << r;
        EXPECT_FALSE(shadow.Visited(r)) << r;
        EXPECT_EQ(shadow.Row(r)[kColumns - 1].glyph, u' ') << r;
        // Rows are in their own places again: what row r draws is found at row r.
        shadow.Drew(r, &video[size_t(r) * kScreenColumns], true);
        EXPECT_EQ(shadow.Drawn(r)[0].ch, uint8_t('a' + r)) << r;
    }
}

TEST(ShadowScreen, ARowDrawnPartlyOrBlankHasNoKnownHash) {
    std::vector<Cell> video;
    ShadowScreen shadow = Lettered(video);
    shadow.Drew(2, &video[0], false);
    shadow.DrewBlank(3, true);
    EXPECT_FALSE(shadow.Synced(2));
    EXPECT_EQ(shadow.KnownHash(2), 0u);
    EXPECT_TRUE(shadow.Synced(3));
    EXPECT_EQ(shadow.KnownHash(3), 0u);
    EXPECT_NE(RowHash(&video[0]), RowHash(&video[kScreenColumns]));
    EXPECT_NE(RowHash(&video[0]), 0u);
}

}  // namespace

}  // namespace selfdoc
