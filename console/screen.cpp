#include "console/screen.h"

#include <algorithm>

#include "console/console.h"
#include "console/run_values.h"
#include "console/virtual_pc.h"

namespace selfdoc {

RunValue<uint16_t> VideoBase{0xB800};
RunValue<bool> SnowCheck{false};
RunValue<uint8_t> CursorTopLine{6};

namespace {

constexpr uint16_t kCgaStatusPort = 0x3DA;
constexpr uint16_t kCgaModePort = 0x3D8;
constexpr uint8_t kDisplayNotEnabled = 0x01;
constexpr uint8_t kVerticalRetrace = 0x08;

// Waits for a moment when a cell write does not disturb the CGA picture: a vertical retrace
// already under way, or the start of the next horizontal retrace. Called with interrupts off.
void WaitForRetrace(VirtualPc& pc) {
    for (;;) {
        uint8_t status = pc.PortIn(kCgaStatusPort);
        if (status & kVerticalRetrace) return;
        if (!(status & kDisplayNotEnabled)) break;
    }
    while (!(pc.PortIn(kCgaStatusPort) & kDisplayNotEnabled)) {
    }
}

}  // namespace

std::string FillStr(char ch, uint8_t n) { return std::string(n, ch); }

uint8_t GetVideoMode() {
    Registers regs;
    regs.SetAh(0x0F);
    CallInterrupt(0x10, regs);
    return regs.Al();
}

bool IsColourAdapter() { return VideoBase == 0xB800; }

bool IsEgaOrVga() {
    Registers regs;
    regs.ax = 0x1C00;
    regs.cx = 7;
    CallInterrupt(0x10, regs);
    if (regs.Al() == 0x1C) return true;

    regs = Registers{};
    regs.ax = 0x1200;
    regs.bx = 0x32;
    CallInterrupt(0x10, regs);
    if (regs.Al() == 0x12) return true;

    regs = Registers{};
    regs.SetAh(0x12);
    regs.bx = 0x10;
    regs.cx = 0xFFFF;
    CallInterrupt(0x10, regs);
    return regs.cx != 0xFFFF;
}

void DetectAdapter() {
    if (GetVideoMode() == 7) {
        VideoBase = 0xB000;
        SnowCheck = false;
    } else {
        VideoBase = 0xB800;
        SnowCheck = !IsEgaOrVga();
    }
}

void SetUpCursor() { CursorTopLine = VideoBase == 0xB000 ? 12 : 6; }

void FastWrite(uint8_t col, uint8_t row, uint8_t attr, std::string_view text) {
    if (text.empty()) return;
    VirtualPc& pc = Machine();
    const long cells = long(pc.video.size());
    long offset = (long(row) - 1) * kScreenColumns + (long(col) - 1);
    const long first = offset;
    if (!SnowCheck) {
        // Nothing is written outside video memory.
        const long end = offset < 0 ? offset : std::min(cells, offset + long(text.size()));
        for (size_t i = 0; offset < end; ++i, ++offset)
            pc.video[size_t(offset)] = Cell{uint8_t(text[i]), attr};
    } else {
        for (char ch : text) {
            if (offset < 0 || offset >= cells) break;
            pc.interrupts_enabled = false;
            WaitForRetrace(pc);
            pc.video[size_t(offset)] = Cell{uint8_t(ch), attr};
            pc.interrupts_enabled = true;
            ++offset;
        }
    }
    if (offset > first) {
        const int first_row = int(first / kScreenColumns) + 1,
                  last_row = int((offset - 1) / kScreenColumns) + 1;
        if (first_row == last_row) {
            pc.MarkRowChanged(first_row);
        } else {
            pc.MarkRowsChanged(first_row, last_row);
        }
    }
}

namespace {

void SetCursorShape(uint8_t top, uint8_t bottom) {
    Registers regs;
    regs.SetAh(0x01);
    regs.cx = uint16_t((top << 8) | bottom);
    CallInterrupt(0x10, regs);
}

}  // namespace

void CursorOff() { SetCursorShape(14, 0); }

void CursorOn() { SetCursorShape(CursorTopLine, VideoBase == 0xB000 ? 13 : 7); }

// Bit 7 of an attribute blinks, or selects the bright half of the background colours: on a CGA
// through its mode-control port, on an EGA or VGA through the BIOS. A monochrome adapter only
// blinks.
static void SetBlinking(Intensity mode, bool blink) {
    if (mode == Intensity::Cga) {
        Machine().PortOut(kCgaModePort, blink ? 41 : 9);
    } else if (mode == Intensity::EgaOrVga) {
        Registers regs;
        regs.ax = 0x1003;
        regs.bx = blink ? 1 : 0;
        CallInterrupt(0x10, regs);
    }
}

void BrightBackgroundOn(Intensity mode) { SetBlinking(mode, false); }

void BrightBackgroundOff(Intensity mode) { SetBlinking(mode, true); }

}  // namespace selfdoc
