// Colours as the eye sees them: the linear light of a channel and CIE L*a*b*, where distances
// follow what the eye sees. Computed with our own roots, not the maths library: these few
// values at start-up are all the reader would need of it, and mapping it would add about half a
// megabyte to every running reader's resident memory.
#pragma once

#include <cstdint>

namespace selfdoc {

// The linear light (0..1) of an 8-bit sRGB channel.
double LinearLight(int channel);

// The cube root of x >= 0, to within an ulp; 0 for 0.
double CubeRoot(double x);

struct LabColour {
    double l = 0, a = 0, b = 0;
};

// CIE L*a*b* of 0xRRGGBB (D65 white): dark grey is nearer light grey than brown, unlike in red,
// green and blue.
LabColour Lab(uint32_t rgb);

// The distance between two colours in L*a*b* (the same both ways round).
double LabDistance(const LabColour& x, const LabColour& y);

}  // namespace selfdoc
