// Turns the virtual PC's screen into terminal output by difference. It keeps a copy of what the
// terminal shows (the shadow) and of the video rows it last drew, and per frame looks only at
// the rows the console marked or the writer itself moved. Body scrolls the console recorded,
// and blocks of rows that now stand some rows higher or lower, become terminal scrolls; then
// only the cells that differ are sent, with the cheapest cursor moves and pen changes.
// Everything that depends only on the terminal (pens, motion and scroll strings) is made once.
// It only makes bytes; writing them is the presenter's job, so it can be measured without a tty.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "console/terminal/cap_template.h"
#include "console/terminal/cursor_motion.h"
#include "console/terminal/pen.h"
#include "console/terminal/pen_table.h"
#include "console/terminal/terminal_caps.h"
#include "console/virtual_pc.h"

namespace selfdoc {

class FrameWriter {
public:
    // A terminal of `columns` x `rows` cells described by `caps`.
    FrameWriter(TerminalCaps caps, int columns, int rows);
    // Its parts refer to its terminal description.
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // The terminal changed size: the next frame clears it and draws everything again.
    void Resize(int columns, int rows);

    // Bytes that take the screen over: the alternate screen where there is one (with the wheel
    // sending cursor keys there), keypad transmit mode, cursor hidden. The first frame then
    // clears the screen.
    std::string Begin();
    // The same bytes, for taking the screen over again after a stop.
    std::string TakeOverBytes() const;
    // Bytes that bring the terminal up to date with `pc`: its pending scrolls and changed rows
    // (the caller clears them with ClearChanges afterwards; rows marked again cost a comparison
    // only). Empty when nothing changed.
    std::string Frame(const VirtualPc& pc);
    // Bytes that give the terminal back: full scroll region, normal pen, cursor shown, keypad
    // transmit mode off; then the normal screen again as it was, or, on a terminal without an
    // alternate screen, a cleared screen with the cursor home. Depends only on the terminal's
    // size.
    std::string RestoreBytes() const;
    // Cells of the copy of the terminal kept: at most the rows the virtual screen can have.
    size_t ShadowCells() const { return cells_.size(); }
    bool UsesAlternateScreen() const { return !caps_.smcup.empty() && !caps_.rmcup.empty(); }

private:
    // One cell as the terminal shows it: a glyph (0 while unknown) written in a pen.
    struct Shown {
        uint16_t glyph = 0;
        PenId pen = 0;
    };
    using RowSet = std::array<uint64_t, (kMaxScreenRows + 63) / 64>;
    static bool Has(const RowSet& set, int row) {
        return (set[size_t(row) >> 6] >> (row & 63) & 1) != 0;
    }
    static void Add(RowSet& set, int row) { set[size_t(row) >> 6] |= uint64_t(1) << (row & 63); }

    int VisibleColumns() const;
    Shown* ShadowRow(int row) {
        return &cells_[size_t(slot_[size_t(row)]) * size_t(VisibleColumns())];
    }
    Cell* DrawnRow(int row) { return &drawn_[size_t(slot_[size_t(row)]) * kScreenColumns]; }
    bool LooksSame(const Shown& shown, const Shown& wanted) const {
        return shown.glyph == wanted.glyph && shown.glyph != 0 &&
               (shown.pen == wanted.pen ||
                (shown.glyph == u' ' && pens_[shown.pen].look == pens_[wanted.pen].look));
    }
    void WantedRow(const VirtualPc& pc, int row, Shown* wanted);
    // From `from_column` on (a multiple of 4, so that it hashes whole words).
    static uint64_t RowHash(const Cell* cells, int from_column = 0);

    void Repaint(const VirtualPc& pc);
    void MarkChangedRows(const VirtualPc& pc, int first, int last);
    // Whether a scroll was sent.
    bool ApplyScrolls(const VirtualPc& pc, int screen_rows);
    void FindMovedRows(const VirtualPc& pc, int screen_rows);
    long CostOverScrolledInBlanks(const Cell* cells);
    bool ScrollRows(const VirtualPc& pc, int top, int bottom, int up);
    std::string ScrollByRegion(int top, int bottom, int up, CursorPosition& cursor) const;
    std::string ScrollByLines(int top, int bottom, int up) const;
    bool UpdateRow(const Shown* wanted, int row);
    int EraseBlankRun(const Shown* wanted, int row, int col, int end, bool& erased);
    void UpdateCursor(const VirtualPc& pc);

    void MoveTo(int row, int col);
    void UsePen(PenId pen);
    PenId BlankPen(PenId pen);
    bool WriteCell(int row, int col, const Shown& cell);
    void WriteGlyph(uint16_t glyph);
    bool NeedsWrapGuard(int row, int col) const;
    bool WriteGuardedCell(int row, int col, const Shown& cell);
    bool CanBridge(int row, int from_col, int to_col);

    TerminalCaps caps_;
    ColourMode mode_;
    PenTable pens_;
    MotionCaps motion_;
    CapTemplate csr_, indn_, rin_, dl_, il_, ich_, ech_;
    std::array<size_t, kScreenColumns + 1> ech_length_{};  // of erasing n characters
    int columns_;
    int rows_;
    int tracked_rows_;  // rows of the terminal the shadow covers

    // The shadow, row by row through slot_ (a scroll moves slot numbers, not cells); per slot
    // the video row it was drawn from, whether it shows exactly that row, and the row's hash.
    std::vector<Shown> cells_;
    std::vector<Cell> drawn_;
    std::vector<uint16_t> slot_;
    std::vector<uint8_t> synced_;
    std::vector<uint64_t> hash_;
    RowSet visit_{};  // rows to look at in this frame besides the ones the console marked
    bool changed_[kMaxScreenRows] = {};  // rows of this frame to draw
    int drawn_screen_rows_ = -1;
    bool drawn_blink_ = true;

    bool repaint_needed_ = true;
    bool region_dirty_ = false;  // the scroll region may not be the full screen
    ScrollRegion region_;
    CursorPosition cursor_;
    bool pen_known_ = false;
    PenId pen_ = 0;
    bool cursor_shown_known_ = false;
    bool cursor_shown_ = true;

    std::array<uint16_t, 256> glyph_of_{};
    std::string out_;
};

}  // namespace selfdoc
