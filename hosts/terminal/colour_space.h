// Colours as the eye sees them: the linear light of a channel and CIE L*a*b*, where distances
// follow what the eye sees. Computed with our own roots, not the maths library: mapping it would
// add about half a megabyte to every running reader's resident memory. All of it can be
// evaluated at compile time, so that the pens' colour tables cost the reader nothing at start.
#pragma once

#include <bit>
#include <cstdint>

namespace selfdoc {

namespace colour_maths {

// The n-th root of a > 0 by Newton's method in extended precision, so that the root rounded to
// a double is the nearest one or next to it. The start comes from dividing the exponent by n
// (within a few per cent); from the first step on the steps only go down, until rounding stops
// them.
constexpr long double NewtonRoot(long double a, int n) {
    constexpr int64_t kOneBits = 0x3FF0000000000000;  // the bits of 1.0
    const int64_t bits = std::bit_cast<int64_t>(double(a));
    const auto step = [a, n](long double y) {
        long double power = y;  // y^(n-1)
        for (int i = 2; i < n; ++i) power *= y;
        return ((n - 1) * y + a / power) / n;
    };
    long double y = step(std::bit_cast<double>((bits - kOneBits) / n + kOneBits));
    for (;;) {
        const long double next = step(y);
        if (!(next < y)) return y;
        y = next;
    }
}

}  // namespace colour_maths

// The cube root of x >= 0, to within an ulp; 0 for 0.
constexpr double CubeRoot(double x) { return x > 0 ? double(colour_maths::NewtonRoot(x, 3)) : 0; }

// The linear light (0..1) of an 8-bit sRGB channel.
constexpr double LinearLight(int channel) {
    const double c = channel / 255.0;
    if (c <= 0.04045) return c / 12.92;
    // t^2.4 as t^2 times the fifth root of t^2.
    const double t = (c + 0.055) / 1.055;
    const long double square = static_cast<long double>(t) * t;
    return double(square * colour_maths::NewtonRoot(square, 5));
}

struct LabColour {
    double l = 0, a = 0, b = 0;
};

// CIE L*a*b* of 0xRRGGBB (D65 white): dark grey is nearer light grey than brown, unlike in red,
// green and blue.
constexpr LabColour Lab(uint32_t rgb) {
    const double r = LinearLight(int(rgb >> 16 & 0xFF)), g = LinearLight(int(rgb >> 8 & 0xFF)),
                 b = LinearLight(int(rgb & 0xFF));
    const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                           0.2126 * r + 0.7152 * g + 0.0722 * b,
                           (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
    double f[3] = {};
    for (int i = 0; i < 3; ++i) {
        f[i] = xyz[i] > 0.008856 ? CubeRoot(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
    }
    return {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
}

// The distance between two colours in L*a*b* (the same both ways round).
constexpr double LabDistance(const LabColour& x, const LabColour& y) {
    const long double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
    const long double squares = dl * dl + da * da + db * db;
    return squares > 0 ? double(colour_maths::NewtonRoot(squares, 2)) : 0;
}

}  // namespace selfdoc
