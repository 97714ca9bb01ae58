/*
 * Turns palette numbers into RGB values, finds the palette number nearest to an RGB value, and
 * rates the contrast of two colours. Colour256 and NearestColour256 share one table of cube
 * levels, so a change to it moves both together. The base palettes are constants handed out by
 * reference, valid for the whole run.
 */
#include "console/terminal/palettes.h"

#include <algorithm>
#include <cstdlib>

#include "console/terminal/colour_space.h"

namespace selfdoc {

namespace {

constexpr int kCubeLevels[6] = {0x00, 0x5F, 0x87, 0xAF, 0xD7, 0xFF};

int Red(uint32_t rgb) { return int(rgb >> 16) & 0xFF; }
int Green(uint32_t rgb) { return int(rgb >> 8) & 0xFF; }
int Blue(uint32_t rgb) { return int(rgb) & 0xFF; }

// Left squared, as only the order of distances matters; the largest, 3 * 255 * 255 = 195075, fits
// an int.
int DistanceSquared(uint32_t a, uint32_t b) {
    const int r = Red(a) - Red(b), g = Green(a) - Green(b), bl = Blue(a) - Blue(b);
    return r * r + g * g + bl * bl;
}

}  // namespace

const Palette16& XtermPalette() {
    static constexpr Palette16 kPalette = {
        0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5,
        0x7F7F7F, 0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    };
    return kPalette;
}

const Palette16& VgaPalette() {
    static constexpr Palette16 kPalette = {
        0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
        0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
    };
    return kPalette;
}

uint32_t Colour256(int n, const Palette16& base) {
    // Out-of-range numbers are clamped: negative ones give entry 0, those above 255 the last grey.
    if (n < 16) return base[size_t(std::max(n, 0))];
    if (n >= 232) {
        const uint32_t level = uint32_t(8 + 10 * (std::min(n, 255) - 232));
        return level << 16 | level << 8 | level;
    }
    // Red is the most significant base-6 digit: 208 gives cube 192, digits 5, 2, 0, so 0xFF8700.
    const int cube = n - 16;
    return uint32_t(kCubeLevels[cube / 36]) << 16 | uint32_t(kCubeLevels[cube / 6 % 6]) << 8 |
           uint32_t(kCubeLevels[cube % 6]);
}

// The distance adds up over the channels, so the cube entry nearest is the one of the nearest
// level in each channel (the lower of two as near, as the lower entry comes first); a grey wins
// only when it is nearer still.
int NearestColour256(uint32_t rgb) {
    const auto nearest_level = [](int channel) {
        int best = 0;
        for (int i = 1; i < 6; ++i) {
            if (std::abs(kCubeLevels[i] - channel) < std::abs(kCubeLevels[best] - channel))
                best = i;
        }
        return best;
    };
    int best = 16 + 36 * nearest_level(Red(rgb)) + 6 * nearest_level(Green(rgb)) +
               nearest_level(Blue(rgb));
    // The base palette passed here has no effect, as entries from 16 up never read it.
    int best_distance = DistanceSquared(Colour256(best, XtermPalette()), rgb);
    for (int n = 232; n < 256; ++n) {
        const int distance = DistanceSquared(Colour256(n, XtermPalette()), rgb);
        // For 0x808080 the cube offers 102 (0x878787, distance 147), but grey 244 matches exactly
        // and wins.
        if (distance < best_distance) {
            best = n;
            best_distance = distance;
        }
    }
    return best;
}

double RelativeLuminance(uint32_t rgb) {
    return 0.2126 * LinearLight(Red(rgb)) + 0.7152 * LinearLight(Green(rgb)) +
           0.0722 * LinearLight(Blue(rgb));
}

double ContrastRatio(uint32_t a, uint32_t b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black; max and min make the argument order
    // irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace selfdoc
