/*
 * Runs the reader on a simulated PC and checks what its start and its end leave behind: colours,
 * video mode, blink setting, cursor shape and screen. A test loads the block first, sets up the
 * VirtualPc as the machine stood before the program, then calls RunWithKeys. With no keys the run
 * returns while still viewing, so the reader's screen can be examined; a bad argument or Esc makes
 * it exit. The colour values, ScreenRows and IntensityMode are program-wide and are read after the
 * run.
 */
#include <gtest/gtest.h>

#include "app/startup.h"
#include "console/console.h"
#include "console/screen.h"
#include "tests/unit/reader_fixture.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

class StartupTest : public testing::Test {
protected:
    BlockSwap block;
};

TEST_F(StartupTest, ColoursForEachAdapterAndArgument) {
    const struct {
        const char* name;
        AdapterKind kind;
        std::vector<std::string> args;
        // Attributes hold the background in the high four bits and the text colour in the low
        // four: 79 is 4 * 16 + 15. Scheme 5 gives the same three values as the block's defaults,
        // so its effect shows on the monochrome adapter, where the default is 7, 14 and 112.
        uint8_t normal, highlight, status;
    } kCases[] = {
        {"colour adapter, no argument: the block's colours", AdapterKind::Vga, {}, 15, 14, 79},
        {"CGA, no argument", AdapterKind::Cga, {}, 15, 14, 79},
        {"monochrome, no argument: scheme 0", AdapterKind::Monochrome, {}, 7, 14, 112},
        {"monochrome, scheme 5 applies there too", AdapterKind::Monochrome, {"5"}, 15, 14, 79},
        {"7", AdapterKind::Vga, {"7"}, 14, 15, 31},
        {"+7", AdapterKind::Vga, {"+7"}, 14, 15, 31},
        {"007", AdapterKind::Vga, {"007"}, 14, 15, 31},
        {"$7", AdapterKind::Vga, {"$7"}, 14, 15, 31},
        {"-0 is scheme 0", AdapterKind::Vga, {"-0"}, 7, 14, 112},
        {"$12 is scheme 18", AdapterKind::Vga, {"$12"}, 110, 111, 64},
        {"15", AdapterKind::Ega, {"15"}, 159, 158, 112},
        {"two arguments are ignored", AdapterKind::Vga, {"3", "4"}, 15, 14, 79},
    };
    for (const auto& c : kCases) {
        BlockContents doc{NumberedLines(3)};
        block.Load(doc);
        VirtualPc pc(c.kind, 25);
        RunResult result = RunWithKeys(pc, c.args, {});
        EXPECT_FALSE(result.exited) << c.name;
        EXPECT_EQ(NormalColour, c.normal) << c.name;
        EXPECT_EQ(HighlightColour, c.highlight) << c.name;
        EXPECT_EQ(StatusColour, c.status) << c.name;
        EXPECT_EQ(pc.At(1, 2).attr, c.normal) << c.name << ": body text";
        EXPECT_EQ(pc.At(1, 25).attr, c.status) << c.name << ": status row";
        // The message for a bad argument starts with this word; its absence shows that the
        // arguments raised no complaint.
        EXPECT_EQ(pc.console_output.find("Valid"), std::string::npos) << c.name;
    }
}

TEST_F(StartupTest, TheBlocksOwnColoursAreUsedOnAColourAdapter) {
    BlockContents doc{NumberedLines(3)};
    // All three differ from the usual 79, 15 and 14, so a run that ignored the block's colours
    // would fail.
    doc.status_colour = 0x1F;
    doc.normal_colour = 0x02;
    doc.highlight_colour = 0x0C;
    block.Load(doc);
    VirtualPc pc(AdapterKind::Vga, 25);
    RunWithKeys(pc, {}, {});
    EXPECT_EQ(StatusColour, 0x1F);
    EXPECT_EQ(NormalColour, 0x02);
    EXPECT_EQ(HighlightColour, 0x0C);
}

TEST_F(StartupTest, ABadColourArgumentPrintsTheMessageAndEndsWithCodeZero) {
    // 19 and -1 lie just outside 0..18, the next two are not whole numbers, and the last does not
    // fit in 32 bits.
    for (const char* arg : {"19", "-1", "x", "1.5", "99999999999"}) {
        block.Load(NumberedLines(3));
        VirtualPc pc(AdapterKind::Vga, 25);
        pc.At(5, 3) = Cell{'Q', 0x17};  // something the user had on screen
        pc.cursor_col = 1;
        // The message begins with a line end, so from row 10 its text lands on row 11.
        pc.cursor_row = 10;
        RunResult result = RunWithKeys(pc, {arg}, {});
        ASSERT_TRUE(result.exited) << arg;
        EXPECT_EQ(result.code, 0) << arg;
        EXPECT_EQ(pc.console_output, "\r\nValid colours 0..18\r\n") << arg;
        EXPECT_EQ(pc.RowText(11).substr(0, 19), "Valid colours 0..18") << arg;
        EXPECT_EQ(pc.At(5, 3), (Cell{'Q', 0x17})) << arg << ": the screen is not cleared";
        EXPECT_LT(pc.cursor_top, pc.cursor_bottom) << arg << ": the cursor is still visible";
    }
}

TEST_F(StartupTest, AGraphicsModeIsSwitchedToTextModeThreeButModeFourStays) {
    block.Load(NumberedLines(3));
    VirtualPc graphics(AdapterKind::Vga, 25);
    graphics.video_mode = 19;
    RunWithKeys(graphics, {}, {});
    EXPECT_EQ(graphics.video_mode, 3);
    EXPECT_EQ(graphics.RowText(2).substr(0, 6), "Line 1");

    VirtualPc cga_graphics(AdapterKind::Cga, 25);
    cga_graphics.video_mode = 4;
    RunWithKeys(cga_graphics, {}, {});
    EXPECT_EQ(cga_graphics.video_mode, 4);
}

TEST_F(StartupTest, IntensityModeAndBrightBackgroundsFollowTheAdapter) {
    const struct {
        AdapterKind kind;
        Intensity mode;
        bool blink_while_viewing;
    } kCases[] = {
        {AdapterKind::Monochrome, Intensity::Monochrome, true},
        {AdapterKind::Cga, Intensity::Cga, false},
        {AdapterKind::Ega, Intensity::EgaOrVga, false},
        {AdapterKind::Vga, Intensity::EgaOrVga, false},
    };
    for (const auto& c : kCases) {
        block.Load(NumberedLines(3));
        VirtualPc pc(c.kind, 25);
        RunWithKeys(pc, {}, {});
        EXPECT_EQ(IntensityMode, c.mode);
        // With blinking off, attribute bit 7 brightens the background instead: 159 (0x9F) is then
        // white on bright blue.
        EXPECT_EQ(pc.blink_enabled, c.blink_while_viewing);
        // A start line past the end line, 14 against 0, is what hides the cursor.
        EXPECT_EQ(pc.cursor_top, 14) << "the cursor is hidden while viewing";
        EXPECT_EQ(pc.cursor_bottom, 0);
    }
}

TEST_F(StartupTest, ShutdownBlanksEveryRowInTheStartAttributeAndShowsTheCursorAtTheTopLeft) {
    for (int rows : {25, 43, 50}) {
        for (AdapterKind kind : {AdapterKind::Vga, AdapterKind::Monochrome}) {
            // More lines than the tallest screen has rows, so PgDn has somewhere to go.
            block.Load(NumberedLines(100));
            VirtualPc pc(kind, rows);
            // A row the shutdown missed would still show dots or the reader's text, and 0x1E
            // differs from the colours the reader uses here.
            for (Cell& cell : pc.video) cell = Cell{'.', 0x1E};  // the attribute current at start
            pc.cursor_col = 5;
            pc.cursor_row = 7;
            RunResult result = RunWithKeys(pc, {}, {keys::kPgDn, keys::kEsc});
            ASSERT_TRUE(result.exited) << rows;
            EXPECT_EQ(result.code, 0);
            EXPECT_EQ(ScreenRows, rows);
            for (int r = 1; r <= rows; ++r) {
                EXPECT_EQ(pc.RowText(r), std::string(80, ' ')) << "row " << r << " of " << rows;
                EXPECT_EQ(pc.RowAttrs(r), std::string(80, char(0x1E)))
                    << "row " << r << " of " << rows;
            }
            EXPECT_EQ(pc.cursor_col, 1);
            EXPECT_EQ(pc.cursor_row, 1);
            const bool mono = kind == AdapterKind::Monochrome;
            EXPECT_EQ(pc.cursor_top, mono ? 12 : 6);
            EXPECT_EQ(pc.cursor_bottom, mono ? 13 : 7);
            EXPECT_TRUE(pc.blink_enabled) << "bright backgrounds are off again";
        }
    }
}

}  // namespace

}  // namespace selfdoc
