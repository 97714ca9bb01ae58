#include "console/terminal/pen.h"

#include <string_view>

#include "console/cp437.h"

namespace selfdoc {

ColourMode ColourModeOf(const TerminalCaps& caps) {
    if (caps.setaf.empty() || caps.setab.empty() || caps.colors < 8) return ColourMode::None;
    if (caps.direct_colour) return ColourMode::Direct;
    return caps.colors >= 16 ? ColourMode::Sixteen : ColourMode::Eight;
}

uint32_t PcColourRgb(int pc_colour) {
    static constexpr uint32_t kPalette[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    return kPalette[pc_colour & 15];
}

int PcToAnsiColour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2) | (pc_colour & 8);
}

namespace {

// Black on black shows nothing. With the bright or blink bit, a monochrome adapter would not show
// it either, but the colour screens do (dark grey text, a dark grey background), and so does
// the monochrome terminal: the status row of several colour schemes is one of them.
bool InvisibleOnMonochrome(uint8_t attr) { return attr == 0x00; }

// Light grey stands out against every dark colour; against light grey, black does.
int ReadableAgainst(int base_colour) { return base_colour == 7 ? 0 : 7; }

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
            pen.fg = int16_t(PcToAnsiColour(fg));
            pen.bg = int16_t(PcToAnsiColour(bg));
            break;
        case ColourMode::Eight: {
            int shown_fg = fg & 7, shown_bg = bg & 7;
            if (shown_fg == shown_bg && fg != bg) {
                // Only brightness tells them apart, which 8 colours cannot show.
                if (bg & 8) {
                    shown_bg = ReadableAgainst(shown_bg);
                } else {
                    shown_fg = ReadableAgainst(shown_fg);
                }
            }
            pen.fg = int16_t(PcToAnsiColour(shown_fg));
            pen.bg = int16_t(PcToAnsiColour(shown_bg));
            pen.bold = (fg & 8) != 0;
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
            break;
    }
    pen.blink = blinking;
    pen.bold = pen.bold && !caps.bold.empty();
    pen.blink = pen.blink && !caps.blink.empty();
    pen.reverse = pen.reverse && !caps.rev.empty();
    pen.underline = pen.underline && !caps.smul.empty();
    return pen;
}

char32_t GlyphForCell(uint8_t ch, uint8_t attr, ColourMode mode) {
    if (mode == ColourMode::None && InvisibleOnMonochrome(attr)) return U' ';
    return Cp437ToUnicode(ch);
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

}  // namespace

std::string PenChange(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps) {
    if (from_known && from == to) return "";
    std::string out;
    Pen now = from;
    const bool mode_goes_off = (now.bold && !to.bold) || (now.blink && !to.blink) ||
                               (now.reverse && !to.reverse) || (now.underline && !to.underline);
    const bool colour_goes_default = (now.fg >= 0 && to.fg < 0) || (now.bg >= 0 && to.bg < 0);
    if (!from_known || mode_goes_off || colour_goes_default) {
        out += caps.sgr0;
        now = Pen{};
    }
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
        AppendMerged(out, 0, ExpandCap(caps.setaf, to.fg));
    }
    if (to.bg != now.bg && to.bg >= kDirectColour) {
        add_direct(48, to.bg);
    } else if (to.bg != now.bg && to.bg >= 0) {
        AppendMerged(out, 0, ExpandCap(caps.setab, to.bg));
    }
    return out;
}

}  // namespace selfdoc
