// Turns the virtual PC's screen into terminal output by difference. It keeps a copy of what the
// terminal shows (the shadow), turns the body scrolls the console recorded into terminal scrolls,
// and then sends only the cells that differ, with the cheapest cursor moves and pen changes.
// It only makes bytes; writing them is the presenter's job, so it can be measured without a tty.
#pragma once

#include <string>
#include <vector>

#include "console/terminal/cursor_motion.h"
#include "console/terminal/pen.h"
#include "console/terminal/terminal_caps.h"
#include "console/virtual_pc.h"

class FrameWriter {
public:
    // A terminal of `columns` x `rows` cells described by `caps`.
    FrameWriter(TerminalCaps caps, int columns, int rows);

    // The terminal changed size: the next frame clears it and draws everything again.
    void Resize(int columns, int rows);

    // Bytes that take the screen over: the alternate screen where there is one (with the wheel
    // sending cursor keys there), keypad transmit mode, cursor hidden. The first frame then
    // clears the screen.
    std::string Begin();
    // The same bytes, for taking the screen over again after a stop.
    std::string TakeOverBytes() const;
    // Bytes that bring the terminal up to date with `pc` (its pending scrolls included; the caller
    // clears them). Empty when nothing changed.
    std::string Frame(const VirtualPc& pc);
    // Bytes that give the terminal back: full scroll region, normal pen, cursor shown, keypad
    // transmit mode off; then the normal screen again as it was, or, on a terminal without an
    // alternate screen, a cleared screen with the cursor home. Depends only on the terminal's
    // size.
    std::string RestoreBytes() const;
    // Cells of the copy of the terminal kept: at most the rows the virtual screen can have.
    size_t ShadowCells() const { return shadow_.size(); }
    bool UsesAlternateScreen() const { return !caps_.smcup.empty() && !caps_.rmcup.empty(); }

private:
    struct Shown {
        bool known = false;
        char32_t glyph = U' ';
        Pen pen;
    };

    int VisibleColumns() const;
    Shown& ShadowAt(int row, int col) { return shadow_[size_t(row) * size_t(VisibleColumns()) + size_t(col)]; }
    static bool LooksSame(const Shown& shown, const Shown& wanted);
    Shown Wanted(const VirtualPc& pc, int row, int col) const;

    void Repaint(const VirtualPc& pc);
    void ApplyScrolls(const std::vector<RowScroll>& scrolls, int screen_rows);
    void ScrollRows(int top, int bottom, int up);
    std::string ScrollByRegion(int top, int bottom, int up, CursorPosition& cursor) const;
    std::string ScrollByLines(int top, int bottom, int up) const;
    void UpdateRow(const VirtualPc& pc, int row);
    void UpdateCursor(const VirtualPc& pc);

    void MoveTo(int row, int col);
    void UsePen(const Pen& pen);
    void WriteCell(int row, int col, const Shown& cell);
    void WriteGlyph(char32_t glyph);
    bool NeedsWrapGuard(int row, int col) const;
    void WriteGuardedCell(int row, int col, const Shown& cell);
    bool CanBridge(int row, int from_col, int to_col) const;
    bool CanErase(const Pen& pen) const;

    TerminalCaps caps_;
    ColourMode mode_;
    int columns_;
    int rows_;
    int tracked_rows_;  // rows of the terminal the shadow covers
    std::vector<Shown> shadow_;
    bool repaint_needed_ = true;
    bool region_dirty_ = false;  // the scroll region may not be the full screen
    ScrollRegion region_;
    CursorPosition cursor_;
    bool pen_known_ = false;
    Pen pen_;
    bool cursor_shown_known_ = false;
    bool cursor_shown_ = true;
    Pen pen_table_[256];
    std::string out_;
};
