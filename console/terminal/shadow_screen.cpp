#include "console/terminal/shadow_screen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace selfdoc {

namespace {

static_assert(sizeof(Cell) == 2, "a row of video memory is compared and hashed as bytes");
constexpr size_t kRowBytes = sizeof(Cell) * kScreenColumns;

}  // namespace

uint64_t RowHash(const Cell* cells, int from_column) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cells);
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = size_t(from_column) * sizeof(Cell); i < kRowBytes; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3u;
        h ^= h >> 29;
    }
    return h | 1;  // 0 stands for a row whose contents are not known
}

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

void ShadowScreen::Drew(int row, const Cell* cells, bool complete) {
    const uint16_t slot = slot_[size_t(row)];
    std::memcpy(&drawn_[size_t(slot) * kScreenColumns], cells, kRowBytes);
    hash_[slot] = RowHash(cells);
    synced_[slot] = complete;
}

void ShadowScreen::Scroll(int top, int bottom, int up, Shown fill) {
    const int n = std::abs(up);
    const auto first = slot_.begin() + top, last = slot_.begin() + bottom + 1;
    std::rotate(first, up > 0 ? first + n : last - n, last);
    const int freed_top = up > 0 ? bottom - n + 1 : top;
    for (int r = freed_top; r < freed_top + n; ++r) {
        std::fill(Row(r), Row(r) + columns_, fill);
        synced_[slot_[size_t(r)]] = 0;
    }
    for (int r = top; r <= bottom; ++r) visit_[size_t(r) >> 6] |= uint64_t(1) << (r & 63);
}

}  // namespace selfdoc
