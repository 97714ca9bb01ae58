/*
 * Cells, drawn rows, sync flags and hashes are all stored per slot, so a scroll permutes slot
 * numbers and only the rows it brings in are rewritten.
 */
#include "console/terminal/shadow_screen.h"

#include <algorithm>
#include <cstdlib>

namespace selfdoc {

void ShadowScreen::Resize(int columns, int rows) {
    columns_ = columns;
    cells_.assign(size_t(columns) * size_t(rows), Shown{});
    drawn_.assign(size_t(kScreenColumns) * size_t(rows), Cell{});
    slot_.resize(size_t(rows));
    for (int r = 0; r < rows; ++r) slot_[size_t(r)] = uint16_t(r);
    synced_.assign(size_t(rows), 0);
    hash_.assign(size_t(rows), 0);
}

void ShadowScreen::Reset(Shown cell) {
    for (size_t r = 0; r < slot_.size(); ++r) slot_[r] = uint16_t(r);
    ForgetDrawn();
    std::fill(cells_.begin(), cells_.end(), cell);
}

void ShadowScreen::Scroll(int top, int bottom, int up, Shown fill) {
    const int n = std::abs(up);
    const auto first = slot_.begin() + top, last = slot_.begin() + bottom + 1;
    // With top 0, bottom 4 and up 2, slots 0 1 2 3 4 become 2 3 4 0 1; n must not exceed bottom -
    // top + 1.
    std::rotate(first, up > 0 ? first + n : last - n, last);
    const int freed_top = up > 0 ? bottom - n + 1 : top;
    for (int r = freed_top; r < freed_top + n; ++r) {
        std::fill(Row(r), Row(r) + columns_, fill);
        // The slot still holds the departed row's hash; clearing the flag makes KnownHash return
        // 0.
        synced_[slot_[size_t(r)]] = 0;
    }
}

void ShadowScreen::Visit(int top, int bottom) {
    // Clamped, so a range may overhang the screen.
    for (int r = std::max(top, 0); r <= bottom && r < int(slot_.size()); ++r)
        visit_[size_t(r) >> 6] |= uint64_t(1) << (r & 63);
}

}  // namespace selfdoc
