// What the reader's screen should show, built from the document the test bound: the title row,
// body rows and status row as a user reads them, and comparison with the emulated terminal.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/support/test_text.h"

namespace selfdoc {

std::string ToUtf8(std::u32string_view text);
// The glyphs of code page 437 bytes, as UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// The terminal palette index of a PC colour 0..15: the PC's colour bits are 1 blue, 2 green,
// 4 red, the terminal's 1 red, 2 green, 4 blue.
constexpr int PcToAnsi(int pc) { return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2) | (pc & 8); }
// The palette entry a 256-colour terminal (xterm-256color) shows a PC colour 0..15 with: the
// entry of the colour cube or grey ramp nearest to it.
constexpr int Xterm256Entry(int pc) {
    constexpr int kEntries[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                  240, 63, 83, 87, 203, 207, 227, 231};
    return kEntries[pc & 15];
}

// The 16-colour palette index a colour stands for: an entry Xterm256Entry gives for a PC colour
// becomes that colour's index, any other index stays as it is. Compares a reader on
// xterm-256color with one that shows the 16 colours (the Windows console, the web page).
constexpr int SixteenColourIndex(int entry) {
    for (int pc = 0; pc < 16; ++pc) {
        if (Xterm256Entry(pc) == entry) return PcToAnsi(pc);
    }
    return entry;
}

// "Line 007": the text of body line 7 in the numbered documents.
std::string LineLabel(int line);

// A document whose body line n reads LineLabel(n), except for the lines given their own bytes,
// so that every screen position tells which line it shows.
struct NumberedDocument {
    bool has_header = true;
    char header_mark = '#';
    std::string title = "Numbered test document";
    int line_count = 100;
    // Line number -> {its bytes, what the screen shows of it}.
    std::map<int, std::pair<std::string, std::string>> special;

    std::string Text() const;  // every line ended by a CR
    std::string Shown(int line) const;
};

// The numbered document whose lines 30 and 31 are its first two menu picks, to lines 50 and 70:
// Alt-1 / Alt-2 and the digits 1 / 2 show which line a pick reached.
NumberedDocument MenuPickDocument();

// A screen row as the reader shows it in 80 columns: the text (UTF-8) cut or padded with
// blanks to 80 columns.
std::u32string ScreenRow(std::string_view utf8_text);
// How a plain line (no style codes or links) shows: tabs as 8 blanks, glyphs, cut at 80.
std::u32string PlainLineRow(std::string_view cp437_line, int left_margin = 0);
// The status row: " More.." or " End   ", the print hint when printing is allowed, the key
// summary, and the number of the bottom body line right-aligned ending in column 79.
std::u32string StatusRow(bool more, int last_shown_line, bool print_allowed);

// The whole screen when row 2 shows body line `top_line` of the document (rows past its end
// blank), on a screen of `screen_rows` rows.
std::vector<std::u32string> Frame(const NumberedDocument& document, int screen_rows, int top_line,
                                  bool print_allowed = false);

// Empty when the terminal shows `rows` (the first 80 columns of each; columns past 80 must be
// blank, and a narrower terminal shows the left part); else the rows that differ.
std::string FrameDifference(const PtyTerminal& terminal, const std::vector<std::u32string>& rows);
// Waits until the terminal shows the frame; the message is empty on success.
std::string WaitForFrame(PtyTerminal& terminal, const std::vector<std::u32string>& rows,
                         int timeout_ms = PtyTerminal::kDefaultWaitMs);
// Waits until the reader's status row (row 24 of a 25-row terminal) shows its key help: the
// reader has drawn its first page.
bool WaitForStatusRow(PtyTerminal& terminal, int row = 24);

// The glyphs of one terminal row, all columns.
std::u32string RowGlyphs(const PtyTerminal& terminal, int row);

}  // namespace selfdoc
