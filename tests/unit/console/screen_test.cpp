/*
 * Drives the console's screen routines against a simulated PC and reads the results back from its
 * video cells, its port and BIOS counts and its cursor lines. Start replaces the machine, hands it
 * to the console and then runs adapter detection and cursor set-up, so it has to come before the
 * routine under test. VideoBase and SnowCheck are shared by the whole console and hold the values
 * of the latest Start.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen.h"
#include "console/virtual_pc.h"

namespace selfdoc {

namespace {

class ScreenTest : public testing::Test {
protected:
    void Start(AdapterKind kind, int rows = 25) {
        // The member is assigned over, so its address stays the same and a second Start in one
        // test begins on a fresh machine.
        pc = VirtualPc(kind, rows);
        SetMachine(&pc);
        InitConsole({});
        DetectAdapter();
        SetUpCursor();
    }
    VirtualPc pc;
};

TEST_F(ScreenTest, FastWriteWithAnEmptyStringTouchesNothing) {
    // A CGA is used because its snow check makes a write read the status port; without that the
    // count of reads would prove nothing.
    Start(AdapterKind::Cga);
    const auto before = pc.video;
    const auto reads = pc.status_reads;
    FastWrite(1, 1, 0x1F, "");
    EXPECT_EQ(pc.video, before);
    EXPECT_EQ(pc.status_reads, reads) << "no port is read for an empty string";
}

TEST_F(ScreenTest, FastWriteRunsOnIntoTheNextRowAndIsCutAtTheEndOfTheScreen) {
    Start(AdapterKind::Vga);
    // Coordinates are column then row, from 1: column 79 leaves room for two characters and the
    // third goes to column 1 of row 2.
    FastWrite(79, 1, 0x1F, "abc");
    EXPECT_EQ(pc.At(79, 1), (Cell{'a', 0x1F}));
    EXPECT_EQ(pc.At(80, 1), (Cell{'b', 0x1F}));
    EXPECT_EQ(pc.At(1, 2), (Cell{'c', 0x1F}));

    FastWrite(79, 25, 0x2E, "xyz-overflow");
    EXPECT_EQ(pc.At(79, 25), (Cell{'x', 0x2E}));
    EXPECT_EQ(pc.At(80, 25), (Cell{'y', 0x2E}));
    EXPECT_EQ(pc.video.size(), size_t(80 * 25));

    // Row 26 starts at cell 25 * 80 = 2000, one past the last.
    FastWrite(1, 26, 0x2E, "past the last row");
    FastWrite(200, 255, 0x2E, "far away");
    EXPECT_EQ(pc.video.size(), size_t(80 * 25));
}

TEST_F(ScreenTest, FastWriteOnACgaWaitsForARetraceAroundEveryCell) {
    Start(AdapterKind::Cga);
    ASSERT_TRUE(SnowCheck);
    FastWrite(1, 1, 7, "snow");
    EXPECT_EQ(pc.RowText(1).substr(0, 4), "snow");
    // One read for each of the four cells is the least; waiting may take more.
    EXPECT_GE(pc.status_reads, 4u);
    EXPECT_TRUE(pc.interrupts_enabled);
}

TEST(AttributeTest, MakeAttrAndFillStr) {
    EXPECT_EQ(MakeAttr(14, 1), 30);
    EXPECT_EQ(MakeAttr(0, 7), 112);
    EXPECT_EQ(MakeAttr(15, 1), 31);
    EXPECT_EQ(MakeAttr(0, 15), 240);
    // The parts are joined with OR: 17 and 1 * 16 share bit 4, so the result is 17, where adding
    // would give 33.
    EXPECT_EQ(MakeAttr(17, 1), 17 | 16) << "a foreground above 15 spills into the background bits";
    EXPECT_EQ(FillStr(' ', 0), "");
    EXPECT_EQ(FillStr(' ', 80), std::string(80, ' '));
}

TEST_F(ScreenTest, AdapterDetectionAndCursorLinesForEachAdapter) {
    const struct {
        const char* name;
        AdapterKind kind;
        uint16_t video_base;
        bool snow;
        bool ega_or_vga;
        uint8_t on_top, on_bottom;
    } kCases[] = {
        {"monochrome", AdapterKind::Monochrome, 0xB000, false, false, 12, 13},
        {"CGA", AdapterKind::Cga, 0xB800, true, false, 6, 7},
        {"EGA", AdapterKind::Ega, 0xB800, false, true, 6, 7},
        {"VGA", AdapterKind::Vga, 0xB800, false, true, 6, 7},
    };
    for (const auto& c : kCases) {
        Start(c.kind);
        EXPECT_EQ(VideoBase, c.video_base) << c.name;
        EXPECT_EQ(SnowCheck, c.snow) << c.name;
        EXPECT_EQ(IsColourAdapter(), c.video_base == 0xB800) << c.name;
        EXPECT_EQ(IsEgaOrVga(), c.ega_or_vga) << c.name;
        CursorOff();
        // A first line of 14 past a last line of 0 hides the cursor.
        EXPECT_EQ(pc.cursor_top, 14) << c.name;
        EXPECT_EQ(pc.cursor_bottom, 0) << c.name;
        CursorOn();
        EXPECT_EQ(pc.cursor_top, c.on_top) << c.name;
        EXPECT_EQ(pc.cursor_bottom, c.on_bottom) << c.name;
    }
}

TEST_F(ScreenTest, BrightBackgroundsOnAndOffForEachIntensityMode) {
    const struct {
        const char* name;
        AdapterKind kind;
        Intensity mode;
    } kCases[] = {
        {"monochrome", AdapterKind::Monochrome, Intensity::Monochrome},
        {"CGA", AdapterKind::Cga, Intensity::Cga},
        {"EGA", AdapterKind::Ega, Intensity::EgaOrVga},
        {"VGA", AdapterKind::Vga, Intensity::EgaOrVga},
    };
    for (const auto& c : kCases) {
        Start(c.kind);
        // Taken after Start, so BIOS calls made by the set-up do not count.
        const int bios_before = pc.bios_calls;
        BrightBackgroundOn(c.mode);
        if (c.mode == Intensity::Monochrome) {
            EXPECT_EQ(pc.port_writes, 0) << c.name;
            EXPECT_EQ(pc.bios_calls, bios_before) << c.name << ": no hardware is touched";
            EXPECT_TRUE(pc.blink_enabled) << c.name;
            continue;
        }
        EXPECT_FALSE(pc.blink_enabled) << c.name << ": bit 7 selects bright backgrounds";
        if (c.mode == Intensity::Cga) {
            // 9 and 41 differ by 32, the bit that makes the CGA blink.
            EXPECT_EQ(pc.cga_mode_control, 9) << c.name;
        }
        BrightBackgroundOff(c.mode);
        EXPECT_TRUE(pc.blink_enabled) << c.name << ": bit 7 blinks again";
        if (c.mode == Intensity::Cga) {
            EXPECT_EQ(pc.cga_mode_control, 41) << c.name;
        }
    }
}

}  // namespace

}  // namespace selfdoc
