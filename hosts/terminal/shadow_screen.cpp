/*
 * Keeps two kinds of row state: cells, drawn video rows and hashes stay with a slot, while the
 * synced bits go by terminal row. A scroll must therefore both permute the slot numbers and shift
 * the bits, or a row would be judged by another row's state. Resize comes first, since it sizes
 * the arrays the other methods index.
 */
#include "hosts/terminal/shadow_screen.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace selfdoc {

void ShadowScreen::Resize(int columns, int rows) {
    columns_ = columns;
    cells_.assign(size_t(columns) * size_t(rows), Shown{});
    drawn_.assign(size_t(kScreenColumns) * size_t(rows), Cell{});
    slot_.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) slot_[size_t(r)] = uint16_t(r);
    synced_.ClearAll();
    hash_.assign(size_t(rows), 0);
}

void ShadowScreen::Reset(Shown cell) {
    for (size_t r = 0; r < slot_.size(); ++r) slot_[r] = uint16_t(r);
    ForgetDrawn();
    // One row filled, then copied to the others: a fill of the whole screen cell by cell would
    // cost several instructions a cell.
    if (cells_.empty()) return;
    const size_t columns = size_t(columns_);
    std::fill(cells_.begin(), cells_.begin() + ptrdiff_t(columns), cell);
    for (size_t at = columns; at < cells_.size(); at += columns)
        std::memcpy(&cells_[at], cells_.data(), columns * sizeof(Shown));
}

void ShadowScreen::Scroll(int top, int bottom, int up, Shown fill) {
    const int n = std::abs(up);
    const auto first = slot_.begin() + top, last = slot_.begin() + bottom + 1;
    std::rotate(first, up > 0 ? first + n : last - n, last);
    if (up > 0)
        synced_.MoveRange(top + n, bottom, -n);
    else
        synced_.MoveRange(top, bottom - n, n);
    // Scrolling rows 2..6 up by 2 turns slots 2 3 4 5 6 into 4 5 6 2 3: rows 5 and 6 get recycled
    // slots, whose old cells must be overwritten.
    const int freed_top = up > 0 ? bottom - n + 1 : top;
    for (int r = freed_top; r < freed_top + n; ++r) {
        std::fill(Row(r), Row(r) + columns_, fill);
        synced_.Clear(r);
    }
}

void ShadowScreen::Visit(int top, int bottom) {
    visit_.SetRange(top, std::min(bottom, int(slot_.size()) - 1));
}

}  // namespace selfdoc
