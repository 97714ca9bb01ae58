// What drawing a row of video memory costs, roughly, over what the terminal shows: the measure
// the moved-row search weighs a scroll with.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "console/virtual_pc.h"

namespace selfdoc {

static_assert(sizeof(Cell) == 2, "four cells are compared as one 64-bit word");

// Four cells `c` as one word, to compare a row with four cells at a time.
constexpr uint64_t FourCells(Cell c) {
    return std::bit_cast<uint64_t>(std::array<Cell, 4>{c, c, c, c});
}

// The column after the last cell of text in a row of video memory (0: the row is blank); a blank
// is a space or a NUL.
int BlankEnd(const Cell* row);

// Roughly the bytes that drawing video row `now` costs over what the terminal shows from video
// row `shown` (nullptr: blanks): the span from the first to the last cell of text that differs,
// since cells in between are rewritten or moved over, and an erase for a blank end that differs.
long DrawCost(const Cell* now, const Cell* shown);

}  // namespace selfdoc
