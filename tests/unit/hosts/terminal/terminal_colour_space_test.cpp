// The reader's own roots and powers in the colour maths agree with the maths library's to the
// last bit or next to it, over every input the reader gives them and a range beyond.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "hosts/terminal/colour_space.h"
#include "hosts/terminal/pen.h"

namespace selfdoc {

namespace {

// How many doubles lie between a and b (both finite and of one sign).
int64_t UlpsApart(double a, double b) {
    return std::llabs(std::bit_cast<int64_t>(a) - std::bit_cast<int64_t>(b));
}

// The references are the library's long double functions rounded, which are nearer the true
// values than its double ones: its double cbrt is an ulp off in about half the cases below, and
// the double nearest 2.4 is a hair below it, which moves pow's result up to an ulp more.
TEST(ColourSpace, LinearLightIsTheSrgbCurveForEveryChannel) {
    for (int channel = 0; channel < 256; ++channel) {
        const double c = channel / 255.0, t = (c + 0.055) / 1.055;
        const double want = c <= 0.04045 ? c / 12.92 : double(std::pow((long double)t, 2.4L));
        const double as_before = c <= 0.04045 ? c / 12.92 : std::pow(t, 2.4);
        EXPECT_LE(UlpsApart(LinearLight(channel), want), 1) << "channel " << channel;
        EXPECT_LE(UlpsApart(LinearLight(channel), as_before), 2) << "channel " << channel;
    }
    EXPECT_EQ(LinearLight(0), 0.0);
    EXPECT_EQ(LinearLight(255), 1.0);
}

TEST(ColourSpace, CubeRootAgreesWithTheLibraryOverManyMagnitudes) {
    std::vector<double> inputs = {0.008856, 0.0088561, 0.5, 0.999999, 1.0, 1.0000001, 1.088};
    for (double x = 1e-12; x < 1e12; x *= 1.37) inputs.push_back(x);
    for (double x : inputs) {
        EXPECT_LE(UlpsApart(CubeRoot(x), double(std::cbrt((long double)x))), 1) << x;
        EXPECT_LE(UlpsApart(CubeRoot(x), std::cbrt(x)), 2) << x;
    }
    // Exact cubes come out exact.
    for (double root : {0.5, 1.0, 2.0, 3.0, 0.25, 10.0}) {
        EXPECT_EQ(CubeRoot(root * root * root), root);
    }
    EXPECT_EQ(CubeRoot(0), 0.0);
}

TEST(ColourSpace, LabDistancesOfThePcColoursAgreeWithHypot) {
    for (int i = 0; i < 16; ++i) {
        const LabColour x = Lab(PcColourRgb(i));
        EXPECT_EQ(LabDistance(x, x), 0.0) << i;
        for (int j = 0; j < 16; ++j) {
            const LabColour y = Lab(PcColourRgb(j));
            // The same both ways round: a tie between two pairs breaks the same way.
            EXPECT_EQ(LabDistance(x, y), LabDistance(y, x)) << i << " " << j;
            const double want = std::hypot(x.l - y.l, x.a - y.a, x.b - y.b);
            EXPECT_LE(UlpsApart(LabDistance(x, y), want), 2) << i << " " << j;
        }
    }
}

TEST(ColourSpace, LabOfBlackWhiteAndGreysIsTheirLightnessAlone) {
    const struct {
        uint32_t rgb;
        double l;
    } kCases[] = {{0x000000, 0.0}, {0xFFFFFF, 100.0}, {0x777777, 50.0}};
    for (const auto& c : kCases) {
        const LabColour lab = Lab(c.rgb);
        EXPECT_NEAR(lab.l, c.l, 0.1) << std::hex << c.rgb;
        EXPECT_NEAR(lab.a, 0.0, 0.02) << std::hex << c.rgb;
        EXPECT_NEAR(lab.b, 0.0, 0.02) << std::hex << c.rgb;
    }
}

}  // namespace

}  // namespace selfdoc
