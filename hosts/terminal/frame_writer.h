// Turns the virtual PC's screen into terminal output by difference. It keeps a copy of what the
// terminal shows (the shadow) and of the video rows it last drew, and per frame looks only at
// the rows the console marked or the writer itself moved. Body scrolls the console recorded,
// and blocks of rows that now stand some rows higher or lower, become terminal scrolls; then
// only the cells that differ are sent, with the cheapest cursor moves and pen changes.
// Everything that depends only on the terminal (pens, motion and scroll strings) is made once.
// The parts: the copy and its row tracking (ShadowScreen), the pens (PenTable), the cells of a
// row (CellWriter) and the choice of a block to scroll (FindRowsToScroll); the writer decides
// per frame which rows to look at and which scrolls to send. It only makes bytes; writing them is
// the presenter's job, so it can be measured without a tty.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "hosts/terminal/cap_template.h"
#include "hosts/terminal/cell_writer.h"
#include "hosts/terminal/cursor_motion.h"
#include "hosts/terminal/pen.h"
#include "hosts/terminal/pen_table.h"
#include "hosts/terminal/scroll_sequences.h"
#include "hosts/terminal/shadow_screen.h"
#include "hosts/terminal/terminal_state.h"
#include "hosts/terminal/terminal_caps.h"
#include "console/virtual_pc.h"

namespace selfdoc {

class FrameWriter {
public:
    // A terminal of `columns` x `rows` cells described by `caps`.
    FrameWriter(TerminalCaps caps, int columns, int rows);
    // Its parts refer to its terminal description.
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // The terminal changed size, or may show anything (the reader was stopped and continued):
    // nothing known of its pen, cursor or scroll region is trusted, and the next frame clears
    // it and draws everything again.
    void Resize(int columns, int rows);
    // A terminal narrower than the virtual screen shows a part of each row, from column Pan()
    // on; moving it sideways by `columns` (negative: to the left) is kept within the row. True
    // when the view moved: the next frame draws what the terminal now shows.
    bool PanBy(int columns);
    int Pan() const { return pan_; }  // a test hook, read by tests only

    // Bytes that take the screen over: the alternate screen where there is one (with the wheel
    // sending cursor keys there where the terminal takes that), the key modes the terminal takes,
    // keypad transmit mode, cursor hidden. The first frame then clears the screen.
    std::string Begin();
    // The same bytes, for taking the screen over again after a stop.
    std::string TakeOverBytes() const;
    // Bytes that bring the terminal up to date with `pc`: its pending scrolls and changed rows
    // (the caller clears them with ClearChanges afterwards; rows marked again cost a comparison
    // only). Empty when nothing changed.
    std::string Frame(const VirtualPc& pc);
    // The program's last screen, before the terminal is given back: Frame's bytes, or none when
    // the screen is all blanks (the program cleared it on its way out), which the clear of
    // RestoreBytes shows in the terminal's own colours.
    std::string LastFrame(const VirtualPc& pc);
    // Bytes that give the terminal back: full scroll region, normal pen, the screen cleared in
    // the terminal's own colours with the cursor home, cursor shown, keypad transmit mode off;
    // then, where there is an alternate screen, the normal screen again as it was. The clear is
    // what stays where the switch to the alternate screen is ignored (GNU screen's default).
    // Depends only on the terminal's size.
    std::string RestoreBytes() const;
    // Cells of the copy of the terminal kept: at most the rows the virtual screen can have. A test
    // hook, read by tests only.
    size_t ShadowCells() const { return shadow_.Cells(); }
    bool UsesAlternateScreen() const { return !caps_.smcup.empty() && !caps_.rmcup.empty(); }

private:
    int VisibleColumns() const { return term_.VisibleColumns(); }
    int PanLimit() const { return std::max(kScreenColumns - term_.columns, 0); }
    // Where the view can pan, the wheel is asked for as mouse reports (which carry its
    // sideways notches), where the terminal gives them.
    bool WantsMouseReports() const { return caps_.sgr_mouse && term_.columns < kScreenColumns; }
    void WantedRow(const VirtualPc& pc, int row, Shown* wanted);

    void Repaint(const VirtualPc& pc);
    void CountBlanks(const Cell* cells, std::array<int, 256>& blanks_by_attr) const;
    static bool AllBlank(const Cell* cells, Cell blank);
    bool ScreenCleared(const VirtualPc& pc, int screen_rows);
    void MarkChangedRows(const VirtualPc& pc, int first, int last);
    // Whether a scroll was sent.
    bool ApplyScrolls(const VirtualPc& pc, int screen_rows);
    void FindMovedRows(const VirtualPc& pc, int screen_rows);
    long CostOverScrolledInBlanks(const Cell* cells);
    bool ScrollRows(const VirtualPc& pc, int top, int bottom, int up);
    void UpdateCursor(const VirtualPc& pc);

    TerminalCaps caps_;
    ColourMode mode_;
    PenTable pens_;
    MotionCaps motion_;
    ScrollSequences scrolls_;
    const CapTemplate& csr_;  // sets the scroll region
    int tracked_rows_;        // rows of the terminal the shadow covers

    ShadowScreen shadow_;
    CellWriter cells_;
    TerminalState& term_;  // the cell writer's
    RowSet changed_;       // rows of this frame to draw
    int drawn_screen_rows_ = -1;
    bool drawn_blink_ = true;

    bool repaint_needed_ = true;
    int pan_ = 0;
    bool mouse_known_ = true;  // the terminal's mouse reports are as mouse_on_ says
    bool mouse_on_ = false;
    bool cursor_shown_known_ = false;
    bool cursor_shown_ = true;

    std::array<uint16_t, 256> glyph_of_{};
};

}  // namespace selfdoc
