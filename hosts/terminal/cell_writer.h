// Sends the cells of a row that differ from what the terminal shows, in the fewest bytes it
// finds: runs of blanks erased where that is shorter, cells between bridged by rewriting them,
// the cheapest cursor moves and pen changes, and the terminal's last column written without a
// scroll. It keeps what the terminal's cursor, pen and scroll region are.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "hosts/terminal/cap_template.h"
#include "hosts/terminal/cursor_motion.h"
#include "hosts/terminal/pen_table.h"
#include "hosts/terminal/shadow_screen.h"
#include "hosts/terminal/terminal_state.h"
#include "hosts/terminal/terminal_caps.h"
#include "console/virtual_pc.h"

namespace selfdoc {

class CellWriter {
public:
    // Everything given is kept by reference and must outlive the writer; `csr` sets the scroll
    // region.
    CellWriter(const TerminalCaps& caps, const MotionCaps& motion, const CapTemplate& csr,
               PenTable& pens, ShadowScreen& shadow);
    CellWriter(const CellWriter&) = delete;
    CellWriter& operator=(const CellWriter&) = delete;

    // Also changed by whoever else sends bytes to the terminal (scrolls, the cursor).
    TerminalState& State() { return term_; }

    // Sends what differs between `wanted` and what terminal row `row` shows; false when a cell
    // had to be left out (see WriteGuardedCell).
    bool UpdateRow(const Shown* wanted, int row);
    void MoveTo(int row, int col);
    // Inline: most cells are written in the pen the terminal has already.
    void UsePen(PenId pen) {
        if (!term_.pen_known || term_.pen != pen) ChangePen(pen);
    }
    // The bytes of erasing n characters (1..80), 0 when the terminal cannot.
    size_t EraseLength(int n) const { return ech_length_[size_t(n)]; }

private:
    // The same glyph in the same pen: a quicker test that LooksSame passes too, unless unknown.
    static bool SameCell(const Shown& a, const Shown& b) {
        return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b) && a.glyph != 0;
    }
    // Whether the terminal shows the wanted cell where it shows `shown`.
    bool LooksSame(const Shown& shown, const Shown& wanted) const {
        if (SameCell(shown, wanted)) return true;
        return shown.glyph == u' ' && wanted.glyph == u' ' && pens_.SameLook(shown.pen, wanted.pen);
    }
    void ChangePen(PenId pen);
    int WriteFollowingCells(Shown* shown, const Shown* wanted, int row, int col, int end,
                            int& written_run_end);
    int ShortRunEnd(const Shown* wanted, int col, int end) const;
    int EraseBlankRun(const Shown* wanted, int row, int col, int end, bool& erased);
    PenId BlankPen(PenId pen);
    bool WriteCell(int row, int col, const Shown& cell);
    void WriteGlyph(uint16_t glyph);
    bool NeedsWrapGuard(int row, int col) const;
    bool WriteGuardedCell(int row, int col, const Shown& cell);
    bool CanBridge(int row, int from_col, int to_col);

    const TerminalCaps& caps_;
    const MotionCaps& motion_;
    const CapTemplate& csr_;
    PenTable& pens_;
    ShadowScreen& shadow_;
    CapTemplate ich_, ech_;
    std::array<size_t, kScreenColumns + 1> ech_length_{};  // of erasing n characters
    TerminalState term_;
};

}  // namespace selfdoc
