// The colours terminals really show for their palette numbers, and the contrast between two
// colours, so that the pens can be chosen to stay readable on them. All of it can be evaluated
// at compile time.
#pragma once

#include <array>
#include <cstdint>

#include "hosts/terminal/colour_space.h"

namespace selfdoc {

using Palette16 = std::array<uint32_t, 16>;  // 0xRRGGBB of ANSI colours 0..15

// xterm's default colours (its resource defaults: red3, green3, yellow3, blue2, ...).
inline constexpr Palette16 kXtermPalette = {
    0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
    0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};
// The VGA palette the Linux console starts with: the PC's own colours in ANSI order.
inline constexpr Palette16 kVgaPalette = {
    0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
    0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
};
constexpr const Palette16& XtermPalette() { return kXtermPalette; }
constexpr const Palette16& VgaPalette() { return kVgaPalette; }

namespace palette_detail {

inline constexpr int kCubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

constexpr int Red(uint32_t rgb) { return int(rgb >> 16) & 0xFF; }
constexpr int Green(uint32_t rgb) { return int(rgb >> 8) & 0xFF; }
constexpr int Blue(uint32_t rgb) { return int(rgb) & 0xFF; }

constexpr int DistanceSquared(uint32_t a, uint32_t b) {
    const int r = Red(a) - Red(b), g = Green(a) - Green(b), bl = Blue(a) - Blue(b);
    return r * r + g * g + bl * bl;
}

}  // namespace palette_detail

// Colour n of the 256-colour palette: 0..15 from `base`, then the 6x6x6 cube and the grey ramp.
constexpr uint32_t Colour256(int n, const Palette16& base) {
    using palette_detail::kCubeLevels;
    if (n < 16) return base[size_t(n > 0 ? n : 0)];
    if (n >= 232) {
        const uint32_t level = uint32_t(8 + 10 * ((n < 255 ? n : 255) - 232));
        return level << 16 | level << 8 | level;
    }
    const int cube = n - 16;
    return uint32_t(kCubeLevels[cube / 36]) << 16 | uint32_t(kCubeLevels[cube / 6 % 6]) << 8 |
           uint32_t(kCubeLevels[cube % 6]);
}

// The entry 16..255 of the cube or grey ramp nearest to `rgb`. The distance adds up over the
// channels, so the cube entry nearest is the one of the nearest level in each channel (the lower
// of two as near, as the lower entry comes first); a grey wins only when it is nearer still.
constexpr int NearestColour256(uint32_t rgb) {
    using namespace palette_detail;
    const auto nearest_level = [](int channel) {
        const auto apart = [](int a, int b) { return a > b ? a - b : b - a; };
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (apart(kCubeLevels[i], channel) < apart(kCubeLevels[best], channel)) best = i;
        }
        return best;
    };
    int best = 16 + 36 * nearest_level(Red(rgb)) + 6 * nearest_level(Green(rgb)) +
               nearest_level(Blue(rgb));
    int best_distance = DistanceSquared(Colour256(best, XtermPalette()), rgb);
    for (int n = 232; n < 256; ++n) {
        const int distance = DistanceSquared(Colour256(n, XtermPalette()), rgb);
        if (distance < best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}

// Relative luminance and the contrast ratio (1..21) of two colours, as the web's accessibility
// guidelines define them.
constexpr double RelativeLuminance(uint32_t rgb) {
    using namespace palette_detail;
    return 0.2126 * LinearLight(Red(rgb)) + 0.7152 * LinearLight(Green(rgb)) +
           0.0722 * LinearLight(Blue(rgb));
}

constexpr double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return ((la > lb ? la : lb) + 0.05) / ((la < lb ? la : lb) + 0.05);
}

}  // namespace selfdoc
