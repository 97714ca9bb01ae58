// The text screen layer: direct writes into text video memory, attributes, adapter detection,
// the cursor shape and the meaning of attribute bit 7.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/run_values.h"
#include "console/virtual_pc.h"

namespace selfdoc {

// Set by DetectAdapter and SetUpCursor at every start.
extern RunValue<uint16_t> VideoBase;     // 0xB000 on the monochrome adapter, else 0xB800
extern RunValue<bool> SnowCheck;         // a CGA: every cell write waits for a retrace
extern RunValue<uint8_t> CursorTopLine;  // first scan line of the visible cursor: 12 or 6

std::string FillStr(char ch, uint8_t n);
constexpr uint8_t MakeAttr(uint8_t fore, uint8_t back) { return uint8_t((back << 4) | fore); }
uint8_t GetVideoMode();
bool IsColourAdapter();
bool IsEgaOrVga();
void DetectAdapter();
void SetUpCursor();
// Writes text into consecutive cells from (col, row) on, running on into the next row past
// column 80. Text that would run past the last cell of the screen is cut there.
void FastWrite(uint8_t col, uint8_t row, uint8_t attr, std::string_view text);
void CursorOff();
void CursorOn();
// What attribute bit 7 can be made to mean depends on the adapter: bright backgrounds on a CGA
// through its mode port, on an EGA or VGA through the BIOS; the monochrome adapter always blinks.
enum class Intensity : uint8_t { Monochrome = 1, Cga = 2, EgaOrVga = 3 };
void BrightBackgroundOn(Intensity mode);
void BrightBackgroundOff(Intensity mode);

}  // namespace selfdoc
