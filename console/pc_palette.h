// The 16 colours of the PC's colour adapters: the one table every host shows the colours of the
// attributes with (the terminal's direct colours and nearest palette entries, the Windows
// console's colour table, the web page's canvas).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace selfdoc {

// 0xRRGGBB of PC colour n, in the PC's order (blue in bit 0, then green, red and intensity):
// each channel is two thirds where the colour has its bit, one third more with intensity, and
// brown (6) is the one exception, its green halved.
inline constexpr std::array<uint32_t, 16> kPcPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The red, green and blue of PC colour 0..15, as 0xRRGGBB.
constexpr uint32_t PcColourRgb(int pc_colour) { return kPcPalette[size_t(pc_colour & 15)]; }

}  // namespace selfdoc
