#include "hosts/terminal/pen.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "hosts/terminal/colour_space.h"
#include "hosts/terminal/parameter_string.h"

namespace selfdoc {

ColourMode ColourModeOf(const TerminalCaps& caps) {
    if (caps.setaf.empty() || caps.setab.empty() || caps.colors < 8) return ColourMode::None;
    if (caps.direct_colour) return ColourMode::Direct;
    if (caps.colors >= 256) return ColourMode::Colours256;
    return caps.colors >= 16 ? ColourMode::Sixteen : ColourMode::Eight;
}

namespace {

// PC colour number (1 blue, 2 green, 4 red, 8 bright) to the ANSI one (1 red, 2 green, 4 blue).
constexpr int PcToAnsiColour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2) | (pc_colour & 8);
}

// The cube and grey ramp entries nearest to the PC colours.
constexpr std::array<int, 16> kNearest256 = [] {
    std::array<int, 16> nearest{};
    for (int i = 0; i < 16; ++i) nearest[size_t(i)] = NearestColour256(PcColourRgb(i));
    return nearest;
}();

// The palette entry a mode shows PC colour `c` with.
constexpr int PaletteEntry(int c, bool foreground, ColourMode mode) {
    switch (mode) {
        case ColourMode::Eight: return PcToAnsiColour(foreground ? c : c & 7);
        case ColourMode::Colours256: return kNearest256[size_t(c & 15)];
        default: return PcToAnsiColour(c);
    }
}

// How far apart PC colours a and b look, for every pair (the same both ways round).
using DistanceTable = std::array<std::array<double, 16>, 16>;
constexpr DistanceTable kDistances = [] {
    std::array<LabColour, 16> lab{};
    for (int c = 0; c < 16; ++c) lab[size_t(c)] = Lab(PcColourRgb(c));
    DistanceTable table{};
    for (size_t i = 0; i < 16; ++i) {
        for (size_t j = i + 1; j < 16; ++j) table[i][j] = table[j][i] = LabDistance(lab[i], lab[j]);
    }
    return table;
}();

// The red, green and blue a terminal with `palette` shows for PC colour `pc_colour` in the form
// `mode` gives it: as a foreground (8 colours: bright ones as bold, which xterm and the Linux
// console show bright) or as a background.
constexpr uint32_t ShownRgb(int c, bool foreground, ColourMode mode, const Palette16& palette) {
    if (mode == ColourMode::Direct) return PcColourRgb(c);
    return Colour256(PaletteEntry(c, foreground, mode), palette);
}

// The PC colours (foreground, background) shown for a pair of PC colours.
struct ColourPair {
    int fg = 0, bg = 0;
};

using PairRow = std::array<ColourPair, 16>;  // by background
using PairTable = std::array<PairRow, 16>;   // by foreground

// The PC colours shown for `fg` on every background in `mode`: the colours themselves where, in
// the mode's form, their contrast on every palette the mode meets is at least 3:1 or 0.9 times
// their contrast on the PC, whichever is less; else the pair nearest to them that has it. The
// palettes are xterm's and the Linux console's for 8 and 16 colours, xterm's for 256. In 8
// colours a bright background is not shown. They depend on constants only: the tables are made
// by the compiler, a foreground at a time, so that each evaluation stays within what compilers
// allow one.
constexpr PairRow ChoosePairs(ColourMode mode, int fg) {
    const Palette16* palettes[2] = {&XtermPalette(), &VgaPalette()};
    const int palette_count = mode == ColourMode::Colours256 ? 1 : 2;
    // Luminances of the PC colours as foregrounds and backgrounds on each palette.
    double fg_lum[2][16] = {}, bg_lum[2][16] = {};
    for (int p = 0; p < palette_count; ++p) {
        for (int c = 0; c < 16; ++c) {
            fg_lum[p][c] = RelativeLuminance(ShownRgb(c, true, mode, *palettes[p]));
            bg_lum[p][c] = RelativeLuminance(ShownRgb(c, false, mode, *palettes[p]));
        }
    }
    // The least contrast of every shown pair over the palettes, and how far each colour is from
    // fg.
    double least_contrast[16][16] = {};
    for (int f = 0; f < 16; ++f) {
        for (int b = 0; b < 16; ++b) {
            double least = 21;
            for (int p = 0; p < palette_count; ++p) {
                const double x = fg_lum[p][f], y = bg_lum[p][b];
                least = std::min(least, (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05));
            }
            least_contrast[f][b] = least;
        }
    }
    double fg_cost[16] = {};
    for (int f = 0; f < 16; ++f) fg_cost[f] = f == fg ? 0 : kDistances[size_t(f)][size_t(fg)];
    // In 8 colours a bright background shows as its dark colour: that is no change.
    const int backgrounds = mode == ColourMode::Eight ? 8 : 16;
    PairRow pairs{};
    for (int bg = 0; bg < 16; ++bg) {
        const double wanted = std::min(3.0, 0.9 * ContrastRatio(PcColourRgb(fg), PcColourRgb(bg)));
        const int shown_bg = mode == ColourMode::Eight ? bg & 7 : bg;
        // The pair that changes the colours least; of equal ones, the one that keeps the
        // background, so that a row's background stays one colour.
        ColourPair best{fg, shown_bg};
        double best_cost = -1, best_bg_cost = 0;
        for (int b = 0; b < backgrounds; ++b) {
            const double bg_cost = b == shown_bg ? 0 : kDistances[size_t(b)][size_t(bg)];
            for (int f = 0; f < 16; ++f) {
                const double cost = fg_cost[f] + bg_cost;
                if (best_cost >= 0 &&
                    (cost > best_cost || (cost == best_cost && bg_cost >= best_bg_cost)))
                    continue;
                if (least_contrast[f][b] < wanted) continue;
                // Where bold is not shown bright, text in its background's colour would vanish:
                // in 8 colours, different colours stay different colours.
                if (mode == ColourMode::Eight && fg != bg && (f & 7) == b) continue;
                best = ColourPair{f, b};
                best_cost = cost;
                best_bg_cost = bg_cost;
            }
        }
        pairs[size_t(bg)] = best;
    }
    return pairs;
}

template <ColourMode Mode, int Fg>
inline constexpr PairRow kPairRow = ChoosePairs(Mode, Fg);

template <ColourMode Mode, int... Fg>
constexpr PairTable PairRows(std::integer_sequence<int, Fg...>) {
    return {kPairRow<Mode, Fg>...};
}

// Per mode, the shown pair of every foreground and background.
template <ColourMode Mode>
inline constexpr PairTable kPairs = PairRows<Mode>(std::make_integer_sequence<int, 16>{});

ColourPair ReadableColours(int fg, int bg, ColourMode mode) {
    switch (mode) {
        case ColourMode::Eight: return kPairs<ColourMode::Eight>[size_t(fg & 15)][size_t(bg & 15)];
        case ColourMode::Sixteen:
            return kPairs<ColourMode::Sixteen>[size_t(fg & 15)][size_t(bg & 15)];
        case ColourMode::Colours256:
            return kPairs<ColourMode::Colours256>[size_t(fg & 15)][size_t(bg & 15)];
        default: return {fg & 15, bg & 15};
    }
}

}  // namespace

Pen PenForAttribute(uint8_t attr, bool blink_enabled, ColourMode mode, const TerminalCaps& caps) {
    Pen pen;
    const int fg = attr & 0x0F;
    const bool bit7 = (attr & 0x80) != 0;
    const bool blinking = bit7 && blink_enabled;
    const int bg = blink_enabled ? (attr >> 4) & 7 : (attr >> 4) & 15;
    switch (mode) {
        case ColourMode::Direct:
            pen.fg = int16_t(kDirectColour + fg);
            pen.bg = int16_t(kDirectColour + bg);
            break;
        case ColourMode::Sixteen:
        case ColourMode::Colours256:
        case ColourMode::Eight: {
            const ColourPair shown = ReadableColours(fg, bg, mode);
            pen.fg = int16_t(PaletteEntry(shown.fg, true, mode));
            pen.bg = int16_t(PaletteEntry(shown.bg, false, mode));
            if (mode == ColourMode::Eight) {
                pen.bold = (shown.fg & 8) != 0;
                pen.fg = int16_t(pen.fg & 7);
            }
            break;
        }
        case ColourMode::None:
            if (InvisibleOnMonochrome(attr)) return pen;
            if ((attr & 0x77) == 0x70 || attr == 0x80 || attr == 0x88) {
                // A light background; black on dark grey is the nearest monochrome form too.
                pen.reverse = true;
            } else if ((attr & 0x07) == 1 && (attr & 0x70) == 0) {
                pen.underline = true;
            }
            // Bright, except dark grey (bright black), which is dimmer than normal text.
            pen.bold = (fg & 8) != 0 && (attr & 0x77) != 0;
            // Coloured text (not black, grey or white) that brightness alone would not tell
            // from other text: bright colours, and the dark ones with blue in them.
            if ((fg & 7) != 0 && (fg & 7) != 7 && ((fg & 8) != 0 || (fg & 1) != 0))
                pen.underline = true;
            break;
    }
    pen.blink = blinking;
    pen.bold = pen.bold && !caps.bold.empty();
    pen.blink = pen.blink && !caps.blink.empty();
    pen.reverse = pen.reverse && !caps.rev.empty();
    pen.underline = pen.underline && !caps.smul.empty();
    return pen;
}

namespace {

// "\E[" parameters "m": a select-graphic-rendition sequence.
bool IsSgr(std::string_view s) {
    if (s.size() < 3 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
    for (size_t i = 2; i + 1 < s.size(); ++i) {
        if ((s[i] < '0' || s[i] > '9') && s[i] != ';') return false;
    }
    return true;
}

// Appends `piece`; when it is a rendition sequence and `out` ends in one (at or after `from`),
// the two become one: "\E[1m" and "\E[33m" are "\E[1;33m".
void AppendMerged(std::string& out, size_t from, std::string_view piece) {
    if (IsSgr(piece) && out.size() > from) {
        const size_t start = out.rfind("\x1b[");
        if (start != std::string::npos && start >= from &&
            IsSgr(std::string_view(out).substr(start))) {
            out.back() = ';';
            out.append(piece.substr(2));
            return;
        }
    }
    out.append(piece);
}

// A colour command for colour n.
std::string ExpandColour(const std::string& cap, int n) {
    std::string out;
    if (!ExpandParameters(cap, n, 0, out)) out = ExpandCap(cap, n);
    return out;
}

// The bytes that add to pen `now` what `to` has and it lacks, after `out`.
std::string AddToPen(std::string out, const Pen& now, const Pen& to, const TerminalCaps& caps) {
    if (to.bold && !now.bold) AppendMerged(out, 0, caps.bold);
    if (to.blink && !now.blink) AppendMerged(out, 0, caps.blink);
    if (to.reverse && !now.reverse) AppendMerged(out, 0, caps.rev);
    if (to.underline && !now.underline) AppendMerged(out, 0, caps.smul);
    const auto add_direct = [&](int selector, int colour) {
        const uint32_t rgb = PcColourRgb(colour - kDirectColour);
        AppendMerged(out, 0,
                     "\x1b[" + std::to_string(selector) + ";2;" + std::to_string(rgb >> 16) + ";" +
                         std::to_string((rgb >> 8) & 0xFF) + ";" + std::to_string(rgb & 0xFF) +
                         "m");
    };
    if (to.fg != now.fg && to.fg >= kDirectColour) {
        add_direct(38, to.fg);
    } else if (to.fg != now.fg && to.fg >= 0) {
        AppendMerged(out, 0, ExpandColour(caps.setaf, to.fg));
    }
    if (to.bg != now.bg && to.bg >= kDirectColour) {
        add_direct(48, to.bg);
    } else if (to.bg != now.bg && to.bg >= 0) {
        AppendMerged(out, 0, ExpandColour(caps.setab, to.bg));
    }
    return out;
}

}  // namespace

bool SetsColourBackAlone(const TerminalCaps& caps) { return caps.op == "\x1b[39;49m"; }

std::string PenChange(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps) {
    if (from_known && from == to) return "";
    const bool mode_goes_off = (from.bold && !to.bold) || (from.blink && !to.blink) ||
                               (from.reverse && !to.reverse) || (from.underline && !to.underline);
    const bool fg_goes_default = from.fg >= 0 && to.fg < 0;
    const bool bg_goes_default = from.bg >= 0 && to.bg < 0;
    if (from_known && !mode_goes_off && !fg_goes_default && !bg_goes_default)
        return AddToPen("", from, to, caps);
    // One colour going back to its default alone keeps the modes and the other colour: shorter
    // than the reset when those are many.
    std::string alone;
    if (from_known && !mode_goes_off && SetsColourBackAlone(caps)) {
        Pen now = from;
        if (fg_goes_default) {
            alone += "\x1b[39m";
            now.fg = -1;
        }
        if (bg_goes_default) {
            AppendMerged(alone, 0, "\x1b[49m");
            now.bg = -1;
        }
        alone = AddToPen(std::move(alone), now, to, caps);
        // The reset alone is at least as long: no need to make it.
        if (alone.size() < caps.sgr0.size()) return alone;
    }
    std::string reset = AddToPen(caps.sgr0, Pen{}, to, caps);
    return !alone.empty() && alone.size() < reset.size() ? alone : reset;
}

}  // namespace selfdoc
