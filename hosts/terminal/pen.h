// How a PC attribute looks on a terminal: the video modes and colours to send for it, and the
// shortest way from the terminal's current pen to another.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/pc_palette.h"  // PcColourRgb, for the direct colours
#include "hosts/terminal/palettes.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

// What the terminal can show of the PC's colours.
enum class ColourMode {
    None,        // no colours: shown as a monochrome screen shows attributes
    Eight,       // 8 colours: bright foregrounds as bold, bright backgrounds lost
    Sixteen,     // the 16 PC colours as the terminal's 16 colours
    Colours256,  // the entries of the 256-colour cube and grey ramp nearest to the PC colours
    Direct,      // the 16 PC colours with their own red, green and blue values
};

ColourMode ColourModeOf(const TerminalCaps& caps);

// The terminal's drawing state. A colour of -1 is the terminal's own default; 0..15 is a colour
// of the terminal's palette; kDirectColour + n is PC colour n given by its RGB value.
struct Pen {
    int16_t fg = -1;
    int16_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool operator==(const Pen&) const = default;
};

constexpr int16_t kDirectColour = 0x100;

// The pen that shows `attr`. Bit 7 means blink while blink_enabled, else a bright background.
// Modes the terminal lacks are left out, so the pen is what the terminal really shows. Where the
// PC's colours in the terminal's form would be hard to read on the palettes terminals of that
// kind ship (see ReadableColours), the nearest readable colours are shown instead.
// On a monochrome terminal, coloured text is set apart by underline where brightness alone
// would not tell it from white text.
Pen PenForAttribute(uint8_t attr, bool blink_enabled, ColourMode mode, const TerminalCaps& caps);

// Black on black shows nothing. With the bright or blink bit, a monochrome adapter would not show
// it either, but the colour screens do (dark grey text, a dark grey background), and so does
// the monochrome terminal: the status row of several colour schemes is one of them.
constexpr bool InvisibleOnMonochrome(uint8_t attr) { return attr == 0x00; }
// Whether a cell in `attr` shows as a blank on a terminal in `mode`, whatever its character.
constexpr bool TextHidden(uint8_t attr, ColourMode mode) {
    return mode == ColourMode::None && InvisibleOnMonochrome(attr);
}

// Whether one colour can go back to the terminal's default alone, keeping the modes and the
// other colour: where the terminal's default pair is the ECMA-48 one (39 and 49 in one).
bool SetsColourBackAlone(const TerminalCaps& caps);

// Bytes that take the terminal from pen `from` (unknown when !from_known) to pen `to`. Modes
// can only be turned off all at once (sgr0), which also resets the colours. Rendition sequences
// that follow each other are sent as one.
std::string PenChange(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps);

}  // namespace selfdoc
