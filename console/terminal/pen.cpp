#include "console/terminal/pen.h"

#include "console/cp437.h"

ColourMode ColourModeOf(const TerminalCaps& caps) {
    if (caps.setaf.empty() || caps.setab.empty() || caps.colors < 8) return ColourMode::None;
    return caps.colors >= 16 ? ColourMode::Sixteen : ColourMode::Eight;
}

int PcToAnsiColour(int pc_colour) {
    return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2) | (pc_colour & 8);
}

namespace {

// Black on black (with or without the bright or blink bit) shows nothing on a monochrome screen.
bool InvisibleOnMonochrome(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace

Pen PenForAttribute(uint8_t attr, bool blink_enabled, ColourMode mode, const TerminalCaps& caps) {
    Pen pen;
    const int fg = attr & 0x0F;
    const bool bit7 = (attr & 0x80) != 0;
    const bool blinking = bit7 && blink_enabled;
    switch (mode) {
        case ColourMode::Sixteen: {
            const int bg = blink_enabled ? (attr >> 4) & 7 : (attr >> 4) & 15;
            pen.fg = int16_t(PcToAnsiColour(fg));
            pen.bg = int16_t(PcToAnsiColour(bg));
            break;
        }
        case ColourMode::Eight:
            pen.fg = int16_t(PcToAnsiColour(fg & 7));
            pen.bg = int16_t(PcToAnsiColour((attr >> 4) & 7));
            pen.bold = (fg & 8) != 0;
            break;
        case ColourMode::None:
            if (InvisibleOnMonochrome(attr)) return pen;
            if ((attr & 0x77) == 0x70) {
                pen.reverse = true;
            } else if ((attr & 0x07) == 1 && (attr & 0x70) == 0) {
                pen.underline = true;
            }
            pen.bold = (fg & 8) != 0;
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
    if (to.bold && !now.bold) out += caps.bold;
    if (to.blink && !now.blink) out += caps.blink;
    if (to.reverse && !now.reverse) out += caps.rev;
    if (to.underline && !now.underline) out += caps.smul;
    if (to.fg != now.fg && to.fg >= 0) out += ExpandCap(caps.setaf, to.fg);
    if (to.bg != now.bg && to.bg >= 0) out += ExpandCap(caps.setab, to.bg);
    return out;
}
