// How a PC attribute looks on a terminal: the video modes and colours to send for it, and the
// shortest way from the terminal's current pen to another.
#pragma once

#include <cstdint>
#include <string>

#include "console/terminal/terminal_caps.h"

// What the terminal can show of the PC's colours.
enum class ColourMode {
    None,     // no colours: shown as a monochrome screen shows attributes
    Eight,    // 8 colours: bright foregrounds as bold, bright backgrounds lost
    Sixteen,  // the 16 PC colours exactly
};

ColourMode ColourModeOf(const TerminalCaps& caps);

// The terminal's drawing state. A colour of -1 is the terminal's own default.
struct Pen {
    int16_t fg = -1;
    int16_t bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool underline = false;
    bool operator==(const Pen&) const = default;
};

// PC colour number (1 blue, 2 green, 4 red, 8 bright) to the ANSI one (1 red, 2 green, 4 blue).
int PcToAnsiColour(int pc_colour);

// The pen that shows `attr`. Bit 7 means blink while blink_enabled, else a bright background.
// Modes the terminal lacks are left out, so the pen is what the terminal really shows.
Pen PenForAttribute(uint8_t attr, bool blink_enabled, ColourMode mode, const TerminalCaps& caps);

// The glyph a cell shows: its code page 437 character; blank where a monochrome screen shows
// nothing (black on black).
char32_t GlyphForCell(uint8_t ch, uint8_t attr, ColourMode mode);

// Bytes that take the terminal from pen `from` (unknown when !from_known) to pen `to`. Modes
// can only be turned off all at once (sgr0), which also resets the colours.
std::string PenChange(const Pen& from, bool from_known, const Pen& to, const TerminalCaps& caps);
