// The colours terminals really show for their palette numbers, and the contrast between two
// colours, so that the pens can be chosen to stay readable on them.
#pragma once

#include <array>
#include <cstdint>

namespace selfdoc {

using Palette16 = std::array<uint32_t, 16>;  // 0xRRGGBB of ANSI colours 0..15

// xterm's default colours (its resource defaults: red3, green3, yellow3, blue2, ...).
const Palette16& XtermPalette();
// The VGA palette the Linux console starts with: the PC's own colours in ANSI order.
const Palette16& VgaPalette();
// Colour n of the 256-colour palette: 0..15 from `base`, then the 6x6x6 cube and the grey ramp.
uint32_t Colour256(int n, const Palette16& base);
// The entry 16..255 of the cube or grey ramp nearest to `rgb`.
int NearestColour256(uint32_t rgb);

// Relative luminance and the contrast ratio (1..21) of two colours, as the web's accessibility
// guidelines define them.
double RelativeLuminance(uint32_t rgb);
double ContrastRatio(uint32_t a, uint32_t b);

}  // namespace selfdoc
