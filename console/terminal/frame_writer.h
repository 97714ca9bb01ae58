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
#include "console/terminal/shadow_screen.h"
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
    size_t ShadowCells() const { return shadow_.Cells(); }
    bool UsesAlternateScreen() const { return !caps_.smcup.empty() && !caps_.rmcup.empty(); }

private:
    int VisibleColumns() const;
    bool LooksSame(const Shown& shown, const Shown& wanted) const {
        return shown.glyph == wanted.glyph && shown.glyph != 0 &&
               (shown.pen == wanted.pen ||
                (shown.glyph == u' ' && pens_[shown.pen].look == pens_[wanted.pen].look));
    }
    void WantedRow(const VirtualPc& pc, int row, Shown* wanted);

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

    ShadowScreen shadow_;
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
