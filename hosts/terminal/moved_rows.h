// Which block of rows to scroll so that a new frame starts from what the terminal shows: a pure
// function of the rows' hashes before and after and of what drawing a row over another costs.
// Its work grows linearly with the rows: only shifts under which some row is found again exactly
// are tried.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace selfdoc {

struct RowsToScroll {
    int top = 0, bottom = -1;  // the region scrolled (0-based, inclusive)
    int up = 0;                // rows it moves up, negative for down; 0: no scroll pays
    bool operator==(const RowsToScroll&) const = default;
};

// What drawing new row `row` costs with the terminal showing old row `from` there; from -1:
// over the blanks a scroll brings in.
using RowDrawCost = std::function<long(int row, int from)>;

// The hashes of the rows of the terminal (old) and of the new frame: of the whole row (0: what the
// terminal shows there is unknown), and of the row without its first columns (where a line
// number stands), so that rows alike but for it vote for their shift too.
struct RowHashes {
    std::span<const uint64_t> whole, alike;
};

// changed[r]: row r differs from what the terminal shows. The scroll chosen saves more than
// `scroll_cost` over drawing every changed row in place.
RowsToScroll FindRowsToScroll(RowHashes old_rows, RowHashes new_rows, std::span<const bool> changed,
                              const RowDrawCost& cost, long scroll_cost);

}  // namespace selfdoc
