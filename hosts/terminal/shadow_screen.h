// The frame writer's copy of what the terminal shows, row by row: the cells shown, the video row
// they were drawn from, whether the terminal shows exactly that row, and the row's hash. Rows
// are reached through slot numbers, so that a scroll moves slot numbers, not cells.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/row_set.h"
#include "hosts/terminal/pen_table.h"
#include "console/virtual_pc.h"

namespace selfdoc {

// One cell as the terminal shows it: a glyph (0 while unknown) written in a pen.
struct Shown {
    uint16_t glyph = 0;
    PenId pen = 0;
};

static_assert(sizeof(Cell) == 2, "a row of video memory is compared and hashed as bytes");

// The hash of a row of video memory from `from_column` on (a multiple of 4, so that it hashes
// whole words); never 0.
inline uint64_t RowHash(const Cell* cells, int from_column = 0) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(cells);
    uint64_t h = 0xcbf29ce484222325u;
    for (size_t i = size_t(from_column) * sizeof(Cell); i < sizeof(Cell) * kScreenColumns; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * 0x100000001b3u;
        h ^= h >> 29;
    }
    return h | 1;  // 0 stands for a row whose contents are not known
}

class ShadowScreen {
public:
    // `columns` cells (at most the virtual screen's) in each of `rows` (at most the rows it can
    // have), all unknown, in order.
    void Resize(int columns, int rows);
    size_t Cells() const { return cells_.size(); }

    // Every row in its place again and none known to show what it was drawn from; every cell
    // showing `cell`.
    void Reset(Shown cell);
    // No row is known to show what it was drawn from (their pens or blanks changed).
    void ForgetDrawn() { synced_.ClearAll(); }

    Shown* Row(int row) { return &cells_[size_t(slot_[size_t(row)]) * size_t(columns_)]; }
    // The video row that terminal row `row` was drawn from.
    const Cell* Drawn(int row) const {
        return &drawn_[size_t(slot_[size_t(row)]) * kScreenColumns];
    }
    // Whether the row shows exactly what it was drawn from.
    bool Synced(int row) const { return synced_.Test(row); }
    // The rows that show exactly what they were drawn from.
    const RowSet& SyncedRows() const { return synced_; }
    // The hash of what the row shows; 0 when that is not known.
    uint64_t KnownHash(int row) const { return Synced(row) ? hash_[slot_[size_t(row)]] : 0; }

    // The row was drawn from video row `cells`, all of it unless !complete.
    void Drew(int row, const Cell* cells, bool complete) {
        const uint16_t slot = slot_[size_t(row)];
        std::memcpy(&drawn_[size_t(slot) * kScreenColumns], cells, sizeof(Cell) * kScreenColumns);
        hash_[slot] = RowHash(cells);
        synced_.Assign(row, complete);
    }
    // The row, below the virtual screen, was drawn blank, all of it unless !complete.
    void DrewBlank(int row, bool complete) {
        synced_.Assign(row, complete);
        hash_[slot_[size_t(row)]] = 0;
    }
    // Rows top..bottom moved up by `up` rows (down when negative), as a terminal scroll moves
    // them: the rows it brings in show `fill`, drawn from nothing.
    void Scroll(int top, int bottom, int up, Shown fill);

    // Rows top..bottom are to be looked at in this frame: they may no longer show the video rows
    // that stand there (a scroll the console did not make, or one not sent).
    void Visit(int top, int bottom);
    // Rows to look at in this frame besides the ones the console marked. Visited is a test hook,
    // read by tests only; the frame writer takes VisitedRows.
    bool Visited(int row) const { return visit_.Test(row); }
    const RowSet& VisitedRows() const { return visit_; }
    void ClearVisits() { visit_.ClearAll(); }

private:
    int columns_ = 0;
    std::vector<Shown> cells_;    // per slot, the cells the terminal shows
    std::vector<Cell> drawn_;     // per slot, the video row drawn there
    std::vector<uint16_t> slot_;  // per terminal row, its slot
    RowSet synced_;               // per row, whether it shows exactly the video row drawn
    std::vector<uint64_t> hash_;  // per slot, the hash of the video row drawn
    RowSet visit_;
};

}  // namespace selfdoc
