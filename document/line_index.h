// The line table and menu picks, built in one pass over the text at start-up.
#pragma once

#include <array>
#include <cstdint>

namespace selfdoc {

// Every document that fits the block fits the line table: 9,999 bytes of text can hold at most
// 9,999 line ends, and the table uses entries 1..LineCount + 1.
constexpr int kLineTableEntries = 10001;
constexpr int kMenuPickEntries = 9;
// Menu picks are the link markers of body lines 1 to this one.
constexpr int kLastPickLine = 99;

// Where the body and its lines lie in the text; text positions are 1-based (TextAt).
struct LineTable {
    uint16_t TextStart = 1;  // position of body line 1, after a header line if there is one
    uint16_t TextEnd = 0;    // DocLength - 1: the last position the index scans
    uint16_t LineCount = 0;  // number of body lines
    // Where line n starts, n = 1..LineCount; entry LineCount + 1 is where the body ends.
    std::array<uint16_t, kLineTableEntries + 1> LineStart{};
    // Positions of the first PickCount link markers in body lines 1..kLastPickLine, in text order.
    std::array<uint16_t, kMenuPickEntries + 1> MenuPicks{};
};

// Reads the text from table.TextStart on; fills TextEnd, LineStart, LineCount, MenuPicks and the
// block's PickCount.
void BuildLineIndex(LineTable& table);

}  // namespace selfdoc
