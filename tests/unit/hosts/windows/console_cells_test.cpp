// Video memory as Windows console cells: glyphs, colours, the rows to rewrite, the cursor.
#include <gtest/gtest.h>

#include "console/virtual_pc.h"
#include "hosts/windows/console_cells.h"

namespace selfdoc {

namespace {

TEST(ConsoleCellsTest, GlyphsAreTheCodePage437Characters) {
    const struct {
        uint8_t byte;
        char16_t shown;
    } cases[] = {{'A', u'A'},  {0, u' '},    {1, u'☺'},        {0x0F, u'☼'},
                 {0x7F, u'⌂'}, {0x82, u'é'}, {0xB3, u'│'},     {0xC9, u'╔'},
                 {0xCD, u'═'}, {0xDB, u'█'}, {0xFF, u'\u00A0'}};
    for (const auto& c : cases)
        EXPECT_EQ(ConsoleCellFor(Cell{c.byte, 7}, true).character, c.shown) << int(c.byte);
}

TEST(ConsoleCellsTest, ColoursKeepThePcBitsAndBit7IsTheBackgroundIntensityOnlyWithBlinkingOff) {
    const struct {
        uint8_t attr;
        bool blink_enabled;
        uint16_t console;
    } cases[] = {
        {0x07, true, 0x07},   // light grey on black
        {0x4F, true, 0x4F},   // white on red: FOREGROUND_* | FOREGROUND_INTENSITY | BACKGROUND_RED
        {0x1E, false, 0x1E},  // yellow on blue
        {0xCF, false, 0xCF},  // white on bright red: BACKGROUND_INTENSITY
        {0xCF, true, 0x4F},   // blinking white on red: the console cannot blink
        {0x8F, true, 0x0F},  {0xFF, false, 0xFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConsoleAttributes(c.attr, c.blink_enabled), c.console)
            << int(c.attr) << " " << c.blink_enabled;
        EXPECT_EQ(ConsoleCellFor(Cell{'x', c.attr}, c.blink_enabled).attributes, c.console);
    }
}

std::vector<ConsoleCell> Screen(int rows) {
    return std::vector<ConsoleCell>(size_t(rows) * kScreenColumns);
}

// The table is in the console's byte order (blue in the high byte) and its order (blue in bit
// 0): each channel is two thirds where the colour has its bit, one third more with intensity,
// and brown is the one exception, its green halved.
TEST(ConsoleCellsTest, ThePaletteIsThePcColoursInTheConsolesOrderAndByteOrder) {
    const ConsolePalette& palette = PcConsolePalette();
    for (int colour = 0; colour < 16; ++colour) {
        const auto channel = [&](int bit) {
            return ((colour >> bit) & 1 ? 0xAA : 0) + (colour & 8 ? 0x55 : 0);
        };
        uint32_t red = uint32_t(channel(2)), green = uint32_t(channel(1)),
                 blue = uint32_t(channel(0));
        if (colour == 6) green = 0x55;
        EXPECT_EQ(palette[size_t(colour)], blue << 16 | green << 8 | red) << colour;
    }
    EXPECT_EQ(palette[4], 0x0000AAu) << "red: COLORREF keeps red in the low byte";
    EXPECT_EQ(palette[9], 0xFF5555u) << "light blue";
}

TEST(ConsoleCellsTest, OnlyChangedRowsAreRewrittenJoinedIntoRuns) {
    const std::vector<ConsoleCell> shown = Screen(25);
    EXPECT_EQ(ChangedRows(shown, shown), std::vector<RowRun>{});

    std::vector<ConsoleCell> now = shown;
    now[0].character = u'x';                         // row 0, first column
    now[2 * kScreenColumns + 79].attributes = 0x4F;  // row 2, last column: colour only
    now[3 * kScreenColumns + 5].character = u'y';    // row 3
    now[24 * kScreenColumns + 40].character = u'z';  // the last row
    EXPECT_EQ(ChangedRows(shown, now), (std::vector<RowRun>{{0, 0}, {2, 3}, {24, 24}}));
}

TEST(ConsoleCellsTest, EverythingIsRewrittenWhenNothingIsShownOrTheHeightChanged) {
    EXPECT_EQ(ChangedRows({}, Screen(25)), (std::vector<RowRun>{{0, 24}}));
    EXPECT_EQ(ChangedRows(Screen(25), Screen(30)), (std::vector<RowRun>{{0, 29}}));
    EXPECT_EQ(ChangedRows(Screen(30), Screen(1)), (std::vector<RowRun>{{0, 0}}));
}

TEST(ConsoleCellsTest, TheCursorIsHiddenOrSizedAsTheBiosShapeSays) {
    const struct {
        uint8_t top, bottom;
        ConsoleCursor cursor;
    } cases[] = {
        {6, 7, {true, 25}},         // the colour adapter's underline
        {12, 13, {true, 14}},       // the monochrome adapter's
        {0, 7, {true, 100}},        // a block
        {14, 0, {false, 25}},       // CursorOff: start below end
        {0x20, 0x27, {false, 25}},  // start line outside the cell
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConsoleCursorFor(c.top, c.bottom), c.cursor)
            << int(c.top) << "," << int(c.bottom);
}

TEST(ConsoleCellsTest, TheReadersConsoleIs80ColumnsWideAndAsTallAsTheWindowWhereItCanBe) {
    const struct {
        const char* name;
        int window_rows, largest_columns, largest_rows;
        ConsoleShape shape;  // buffer columns and rows, window columns and rows
    } cases[] = {
        {"a default 120 x 30 window", 30, 240, 60, {80, 30, 80, 30}},
        {"a window narrower than 80 grows to 80", 25, 200, 50, {80, 25, 80, 25}},
        {"a screen too small for 80 columns", 25, 64, 50, {80, 25, 64, 25}},
        {"a screen too small for every row", 50, 200, 40, {80, 50, 80, 40}},
        {"no largest size known", 43, 0, 0, {80, 43, 80, 43}},
        {"one row", 1, 200, 50, {80, 1, 80, 1}},
        {"more rows than the screen has", 300, 400, 400, {80, kMaxScreenRows, 80, kMaxScreenRows}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReaderConsoleShape(c.window_rows, c.largest_columns, c.largest_rows), c.shape)
            << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
