// Video memory as Windows console cells. Kept apart from the console API (no <windows.h>), so it
// is tested on every system.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/virtual_pc.h"

namespace selfdoc {

struct ConsoleCell {
    char16_t character = u' ';
    uint16_t attributes = 7;
    bool operator==(const ConsoleCell&) const = default;
};

// The console's colour bits are the PC's: foreground, its intensity, background, and the
// background's intensity in bit 7. With blinking on, bit 7 blinks on the PC, which the console
// cannot show: the background stays dark, as a blinking cell's background is.
uint16_t ConsoleAttributes(uint8_t pc_attr, bool blink_enabled);

// A console's colour table: 16 COLORREF values (0x00BBGGRR), entry n the colour of attribute
// colour n.
using ConsolePalette = std::array<uint32_t, 16>;

// The PC's own 16 colours as a console colour table. The console's colour numbers are the PC's
// (blue in bit 0, green, red, intensity), so entry n is PC colour n: the reader's screen shows
// the PC's colours whatever palette the user's console has.
const ConsolePalette& PcConsolePalette();

// A cell of video memory as the console shows it: its code page 437 glyph, its colours.
ConsoleCell ConsoleCellFor(const Cell& cell, bool blink_enabled);

// Consecutive screen rows, 0-based, first..last inclusive.
struct RowRun {
    int first = 0;
    int last = 0;
    bool operator==(const RowRun&) const = default;
};

// The rows of `now` (rows x 80 cells) that differ from `shown`, joined into runs; every row when
// `shown` holds a different number of cells (nothing shown yet, or the height changed).
std::vector<RowRun> ChangedRows(const std::vector<ConsoleCell>& shown,
                                const std::vector<ConsoleCell>& now);

// The console's cursor for the BIOS cursor: hidden when its start line is below its end line or
// outside the cell, else its height in percent of the cell (1..100), as the console takes it.
struct ConsoleCursor {
    bool visible = true;
    int size_percent = 25;
    bool operator==(const ConsoleCursor&) const = default;
};
ConsoleCursor ConsoleCursorFor(uint8_t cursor_top, uint8_t cursor_bottom);

// The reader's screen buffer and window in a console whose window is `window_rows` rows tall
// and can grow to at most `largest_columns` x `largest_rows`: the buffer holds the
// 80 columns and as many rows as the window (1..kMaxScreenRows), and the window shows the buffer
// whole where the console allows it, so no blank columns stand beside the screen.
struct ConsoleShape {
    int buffer_columns = kScreenColumns;
    int buffer_rows = 25;
    int window_columns = kScreenColumns;
    int window_rows = 25;
    bool operator==(const ConsoleShape&) const = default;
};
ConsoleShape ReaderConsoleShape(int window_rows, int largest_columns, int largest_rows);

}  // namespace selfdoc
