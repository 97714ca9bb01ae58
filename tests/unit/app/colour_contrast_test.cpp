// Every colour scheme stays readable on the colours terminals really show: the body text, the
// highlighted text and the status row against their backgrounds, in every colour mode and on
// the palettes terminals of that kind ship; and highlighted text looks different from normal
// text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "hosts/terminal/palettes.h"
#include "hosts/terminal/pen.h"
#include "search/find.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

// What one cell of a pen looks like: its colours on a palette and its video modes.
struct Look {
    uint32_t fg = 0, bg = 0;
    bool bold = false, underline = false, reverse = false;
    bool operator==(const Look&) const = default;
};

struct Terminal {
    const char* name;
    ColourMode mode;
    const Palette16* palette;  // null: the monochrome terminal's default light-on-dark
};

const Terminal kTerminals[] = {
    {"direct colour", ColourMode::Direct, &VgaPalette()},
    {"256 colours, xterm", ColourMode::Colours256, &XtermPalette()},
    {"16 colours, xterm", ColourMode::Sixteen, &XtermPalette()},
    {"16 colours, VGA palette", ColourMode::Sixteen, &VgaPalette()},
    {"8 colours, xterm", ColourMode::Eight, &XtermPalette()},
    {"Linux console", ColourMode::Eight, &VgaPalette()},
    {"monochrome", ColourMode::None, nullptr},
};

TerminalCaps ColourTerminal(int colors) {
    TerminalCaps caps;
    caps.setaf = "\x1b[3%p1%dm";
    caps.setab = "\x1b[4%p1%dm";
    caps.colors = colors;
    caps.bold = "\x1b[1m";
    caps.smul = "\x1b[4m";
    caps.rev = "\x1b[7m";
    caps.blink = "\x1b[5m";
    return caps;
}

uint32_t Shown(int colour, bool bold, const Terminal& t) {
    if (colour >= kDirectColour) return PcColourRgb(colour - kDirectColour);
    // xterm (boldColors) and the Linux console show bold text of colours 0..7 bright.
    if (t.mode == ColourMode::Eight && bold && colour < 8) colour += 8;
    return Colour256(colour, *t.palette);
}

Look LookOf(uint8_t attr, const Terminal& t) {
    const Pen pen = PenForAttribute(attr, false, t.mode, ColourTerminal(256));
    Look look{0, 0, pen.bold, pen.underline, pen.reverse};
    if (t.palette == nullptr) {
        look.fg = pen.bold ? 0xFFFFFF : 0xE5E5E5;
        look.bg = 0x000000;
    } else {
        look.fg = Shown(pen.fg, pen.bold, t);
        look.bg = Shown(pen.bg, false, t);
    }
    if (look.reverse) std::swap(look.fg, look.bg);
    return look;
}

double PcContrast(uint8_t attr) {
    return ContrastRatio(PcColourRgb(attr & 15), PcColourRgb((attr >> 4) & 15));
}

TEST(ColourSchemes, TextIsReadableAndHighlightsStandOutOnEveryTerminal) {
    for (int scheme = 0; scheme <= kLastColourScheme; ++scheme) {
        SetColourScheme(uint8_t(scheme));
        const struct {
            const char* what;
            uint8_t attr;
        } kParts[] = {
            {"body text", NormalColour},
            {"highlighted text", HighlightColour},
            {"status row", StatusColour},
        };
        for (const Terminal& t : kTerminals) {
            for (const auto& part : kParts) {
                const Look look = LookOf(part.attr, t);
                const double contrast = ContrastRatio(look.fg, look.bg);
                const double wanted = std::min(3.0, 0.9 * PcContrast(part.attr));
                EXPECT_GE(contrast + 1e-9, wanted)
                    << "scheme " << scheme << ", " << part.what << " (attribute " << int(part.attr)
                    << ") on " << t.name << ": " << std::hex << look.fg << " on " << look.bg;
            }
            EXPECT_FALSE(LookOf(NormalColour, t) == LookOf(HighlightColour, t))
                << "scheme " << scheme << " on " << t.name
                << ": highlighted text looks like normal text";
        }
    }
}

// The found text's colour beside the body text's, for every scheme on every terminal, and for
// every body colour a block can carry (which a reader started without a scheme shows on a colour
// screen). The Windows console and the web page show the PC's colours, as direct colour does; a
// monochrome terminal is the monochrome adapter, which has a found colour of its own.
TEST(ColourSchemes, FoundTextLooksDifferentFromTheBodyText) {
    const auto check = [](uint8_t normal, const std::string& what, bool on_monochrome) {
        for (const Terminal& t : kTerminals) {
            const bool colour = t.mode != ColourMode::None;
            if (!colour && !on_monochrome) continue;
            const uint8_t found = FoundTextColour(normal, colour);
            EXPECT_FALSE(LookOf(normal, t) == LookOf(found, t))
                << what << " (body attribute " << int(normal) << ", found " << int(found) << ") on "
                << t.name << ": the found text looks like the body text";
        }
    };
    for (int scheme = 0; scheme <= kLastColourScheme; ++scheme) {
        SetColourScheme(uint8_t(scheme));
        check(NormalColour, "scheme " + std::to_string(scheme), true);
    }
    for (int normal = 0; normal < 256; ++normal) check(uint8_t(normal), "a block's colours", false);
}

TEST(ColourSchemes, FoundTextKeepsItsColoursWhereTheBodyDoesNotHaveThem) {
    const struct {
        uint8_t normal;
        bool colour_adapter;
        uint8_t found;
    } kCases[] = {
        {7, true, 26},     // light green on blue
        {31, true, 26},    // white on blue: another foreground
        {26, true, 112},   // scheme 14's body: black on light grey
        {18, true, 112},   // green on blue, which 8 colours may show as light green
        {154, true, 112},  // a bright background, which 8 colours show dark
        {7, false, 112},   // monochrome: black on light grey
        {112, false, 7},   // monochrome, reverse body text: light grey on black
        {240, false, 7},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(FoundTextColour(c.normal, c.colour_adapter), c.found)
            << "body " << int(c.normal) << (c.colour_adapter ? " colour" : " monochrome");
    }
}

TEST(ColourSchemes, TwoHundredFiftySixColoursUseTheCubeNearestThePcColours) {
    const struct {
        const char* name;
        int pc_colour;
        int entry;
    } kCases[] = {
        {"black", 0, 16},      {"blue", 1, 19},     {"brown", 6, 130},  {"light grey", 7, 248},
        {"dark grey", 8, 240}, {"yellow", 14, 227}, {"white", 15, 231},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(NearestColour256(PcColourRgb(c.pc_colour)), c.entry) << c.name;
    }
    // Brown stays brown, not the themed yellow of colour 3.
    const Pen brown = PenForAttribute(0x06, false, ColourMode::Colours256, ColourTerminal(256));
    EXPECT_EQ(brown.fg, 130);
    EXPECT_EQ(brown.bg, 16);
}

// Every entry of the cube and the grey ramp weighed one after the other: the first nearest.
TEST(ColourSchemes, NearestColour256IsTheFirstNearestEntryOfAll) {
    const auto distance = [](uint32_t a, uint32_t b) {
        const auto channel = [](uint32_t c, int shift) { return int(c >> shift & 0xFF); };
        int sum = 0;
        for (int shift : {16, 8, 0}) {
            const int d = channel(a, shift) - channel(b, shift);
            sum += d * d;
        }
        return sum;
    };
    std::vector<uint32_t> colours;
    for (int c = 0; c < 16; ++c) colours.push_back(PcColourRgb(c));
    // Levels halfway between two cube levels (0x2F, 0x73, ...) and grey ramp values among them.
    for (int r = 0; r < 256; r += 15)
        for (int g = 0; g < 256; g += 17)
            for (int b = 0; b < 256; b += 19) colours.push_back(uint32_t(r << 16 | g << 8 | b));
    for (int level : {0x2F, 0x73, 0x9B, 0xC3, 0xEB, 0x08, 0x12, 0x76, 0xEE})
        colours.push_back(uint32_t(level << 16 | level << 8 | level));
    for (uint32_t rgb : colours) {
        int first_nearest = 16;
        for (int n = 17; n < 256; ++n) {
            if (distance(Colour256(n, XtermPalette()), rgb) <
                distance(Colour256(first_nearest, XtermPalette()), rgb))
                first_nearest = n;
        }
        EXPECT_EQ(NearestColour256(rgb), first_nearest) << std::hex << rgb;
    }
}

TEST(ColourSchemes, ContrastIsTheRelativeLuminanceRatio) {
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0xFFFFFF, 0xFFFFFF), 1.0, 1e-9);
    // Yellow on yellow3, scheme 18's body text as xterm's 16 colours show it.
    EXPECT_NEAR(ContrastRatio(0xFFFF00, 0xCDCD00), 1.6, 0.05);
}

}  // namespace

}  // namespace selfdoc
