#include "hosts/terminal/cell_writer.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "console/cp437.h"
#include "console/utf8.h"

namespace selfdoc {

namespace {

static_assert(sizeof(Shown) == 4, "two cells are compared as one 64-bit word");

// The first of columns col..end - 1 from which on the cells are not shown exactly as wanted two
// at a time. Wanted cells always have a glyph, so cells alike bit for bit are shown as wanted.
int PassSameCells(const Shown* shown, const Shown* wanted, int col, int end) {
    for (; col + 2 <= end; col += 2) {
        uint64_t a, b;
        std::memcpy(&a, shown + col, 8);
        std::memcpy(&b, wanted + col, 8);
        if (a != b) break;
    }
    return col;
}

// The first of columns col..end - 1 from which on the cells are not all `cell`, passed over two
// at a time.
int PassCellsLike(const Shown* cells, Shown cell, int col, int end) {
    const uint64_t two = uint64_t(std::bit_cast<uint32_t>(cell)) * 0x100000001u;
    for (; col + 2 <= end; col += 2) {
        uint64_t pair;
        std::memcpy(&pair, cells + col, 8);
        if (pair != two) break;
    }
    while (col < end && std::bit_cast<uint32_t>(cells[col]) == std::bit_cast<uint32_t>(cell)) ++col;
    return col;
}

}  // namespace

CellWriter::CellWriter(const TerminalCaps& caps, const MotionCaps& motion, const CapTemplate& csr,
                       PenTable& pens, ShadowScreen& shadow)
    : caps_(caps),
      motion_(motion),
      csr_(csr),
      pens_(pens),
      shadow_(shadow),
      ich_(caps.ich),
      ech_(caps.ech) {
    for (int n = 1; n <= kScreenColumns && !ech_.empty(); ++n)
        ech_length_[size_t(n)] = ech_.Length(n);
}

// Sends what differs in one row; false when a cell had to be left out (see WriteGuardedCell).
bool CellWriter::UpdateRow(const Shown* wanted, int row) {
    const int columns = term_.VisibleColumns();
    Shown* shown = shadow_.Row(row);
    int first = PassSameCells(shown, wanted, 0, columns);
    while (first < columns && LooksSame(shown[first], wanted[first])) ++first;
    if (first == columns) return true;

    // Erasing to the end of the line reaches the terminal's last column, so it is used only when
    // that column belongs to the virtual screen, and only where the erase shows the wanted blanks.
    const auto can_erase = [&](PenId pen) {
        return !caps_.el.empty() && term_.columns <= kScreenColumns && pens_[pen].erasable;
    };
    // A run of blanks up to the end of the line, all of one look: erase it when that is shorter
    // than writing the blanks that differ.
    int erase_from = columns;
    const Shown last = wanted[columns - 1];
    if (last.glyph == u' ' && can_erase(last.pen)) {
        const uint32_t look = pens_[last.pen].look;
        // Most rows end in blanks of one pen: those are passed over first.
        int tail = columns - 1;
        while (tail > 0 && SameCell(wanted[tail - 1], last)) --tail;
        while (tail > 0 && wanted[tail - 1].glyph == u' ' &&
               pens_[wanted[tail - 1].pen].look == look)
            --tail;
        // Whether more blanks differ than the erase costs: counted only that far.
        const size_t worth_erasing = caps_.el.size() + 1;
        size_t differing = 0;
        int first_differing = -1;
        for (int col = std::max(tail, first); col < columns && differing < worth_erasing; ++col) {
            col = PassSameCells(shown, wanted, col, columns);
            if (col >= columns) break;
            if (LooksSame(shown[col], wanted[col])) continue;
            ++differing;
            if (first_differing < 0) first_differing = col;
        }
        const bool guarded_cell_differs =
            NeedsWrapGuard(row, columns - 1) && !LooksSame(shown[columns - 1], last);
        if (differing > 0 && (differing >= worth_erasing || guarded_cell_differs)) {
            erase_from = first_differing;
        }
    }

    bool complete = true;
    int written_run_end = 0;  // a run of blanks before it was found cheaper to write
    for (int col = first; col < erase_from; ++col) {
        col = PassSameCells(shown, wanted, col, erase_from);
        if (col >= erase_from) break;
        if (LooksSame(shown[col], wanted[col])) continue;
        // Only a blank starts a run to erase; a cell of text is simply written.
        if (col >= written_run_end && wanted[col].glyph == u' ') {
            bool erased = false;
            const int run_end = EraseBlankRun(wanted, row, col, erase_from, erased);
            if (erased) {
                col = run_end - 1;
                continue;
            }
            written_run_end = run_end;
        }
        if (term_.cursor.known && term_.cursor.row == row && term_.cursor.col < col &&
            CanBridge(row, term_.cursor.col, col)) {
            size_t bridge_bytes = 0;
            for (int c = term_.cursor.col; c < col; ++c) bridge_bytes += Utf8Length(shown[c].glyph);
            if (bridge_bytes <= motion_.shortest_column_move ||
                bridge_bytes <= CheapestMoveLength(motion_, term_.region, term_.cursor, row, col)) {
                for (int c = term_.cursor.col; c < col; ++c) WriteGlyph(shown[c].glyph);
                term_.cursor.col = col;
            }
        }
        complete = WriteCell(row, col, wanted[col]) && complete;
        if (term_.cursor.known && term_.cursor.row == row && term_.cursor.col == col + 1)
            col = WriteFollowingCells(shown, wanted, row, col + 1, erase_from, written_run_end) - 1;
    }
    if (erase_from < columns) {
        MoveTo(row, erase_from);
        if (!(term_.pen_known && can_erase(term_.pen) &&
              pens_[term_.pen].look == pens_[last.pen].look))
            UsePen(BlankPen(last.pen));
        term_.out += caps_.el;
        std::fill(shown + erase_from, shown + columns, Shown{u' ', term_.pen});
    }
    return complete;
}

// The cells from `col` (where the cursor is) on that differ and show in the current pen, up to
// the first that needs more than writing its glyph (a move, a pen change, a run of blanks that
// may be erased, the guarded last column): their glyphs go out in one piece. Returns the column
// after them.
int CellWriter::WriteFollowingCells(Shown* shown, const Shown* wanted, int row, int col, int end,
                                    int& written_run_end) {
    char bytes[kScreenColumns * 3];
    size_t length = 0;
    const PenId pen = term_.pen;
    const uint32_t look = pens_[pen].look;
    const int guarded_col = NeedsWrapGuard(row, term_.columns - 1) ? term_.columns - 1 : -1;
    for (; col < end; ++col) {
        const Shown cell = wanted[col];
        if (LooksSame(shown[col], cell)) break;
        const bool blank = cell.glyph == u' ';
        if (blank && col >= written_run_end) {
            // A run too short to erase is written here, as UpdateRow would write it.
            const int short_run_end = ShortRunEnd(wanted, col, end);
            if (short_run_end < 0) break;
            written_run_end = short_run_end;
        }
        if (cell.pen != pen && !(blank && pens_[cell.pen].look == look)) break;
        if (col == guarded_col) break;
        // A glyph is one UTF-16 unit (code page 437 is all in the first plane): 3 bytes at most.
        length += EncodeUtf8(cell.glyph, bytes + length);
        shown[col] = Shown{cell.glyph, pen};
    }
    term_.out.append(bytes, length);
    // After the last column the terminal may have wrapped, or wait to wrap.
    if (col >= term_.columns) {
        term_.cursor = CursorPosition{};
    } else {
        term_.cursor.col = col;
    }
    return col;
}

// Where the blank at `col` (whose cell differs) starts a run that EraseBlankRun would not erase
// whatever the cells show (it cannot, or the erase is as long as the run), the column after the
// run as EraseBlankRun gives it; else -1.
int CellWriter::ShortRunEnd(const Shown* wanted, int col, int end) const {
    const PenId pen = wanted[col].pen;
    if (ech_.empty() || !pens_[pen].erasable) return col + 1;
    const uint32_t look = pens_[pen].look;
    constexpr int kLongest = 8;  // longer than any erase of so few characters
    int run_end = col;
    while (run_end < end && run_end - col < kLongest && wanted[run_end].glyph == u' ' &&
           (wanted[run_end].pen == pen || pens_[wanted[run_end].pen].look == look))
        ++run_end;
    const int n = run_end - col;
    return n < kLongest && size_t(n) <= ech_length_[size_t(n)] ? run_end : -1;
}

// A run of blanks of one look from `col` (whose cell differs) on, before `end`: erased as
// characters, which leaves the cursor in place, when that is shorter than writing the blanks
// that differ and moving past the rest. Returns the column after the run (col + 1 when the cell
// is no such blank), with `erased` telling whether it was erased.
int CellWriter::EraseBlankRun(const Shown* wanted, int row, int col, int end, bool& erased) {
    erased = false;
    const PenId pen = wanted[col].pen;
    if (ech_.empty() || wanted[col].glyph != u' ' || !pens_[pen].erasable) return col + 1;
    const Shown* shown = shadow_.Row(row);
    const uint32_t look = pens_[pen].look;
    // Most runs are blanks of the one pen (a row's end): those go two cells at a time.
    int run_end = PassCellsLike(wanted, wanted[col], col, end);
    while (run_end < end && wanted[run_end].glyph == u' ' &&
           (wanted[run_end].pen == pen || pens_[wanted[run_end].pen].look == look))
        ++run_end;
    int last_differing = run_end - 1;
    while (last_differing > col && LooksSame(shown[last_differing], wanted[last_differing]))
        --last_differing;
    // After the erase, the cursor, still at the run's start, moves on to the cell after it.
    const size_t written = size_t(last_differing - col + 1);
    const size_t erase = ech_length_[size_t(run_end - col)];
    const bool cell_follows = run_end < term_.VisibleColumns();
    if (written <= erase + (cell_follows ? motion_.shortest_column_move : 0)) return run_end;
    if (cell_follows &&
        written <= erase + CheapestMoveLength(motion_, term_.region, CursorPosition{true, row, col},
                                              row, run_end))
        return run_end;
    MoveTo(row, col);
    if (!(term_.pen_known && pens_[term_.pen].erasable && pens_[term_.pen].look == look))
        UsePen(BlankPen(pen));
    ech_.Append(term_.out, run_end - col);
    std::fill(shadow_.Row(row) + col, shadow_.Row(row) + run_end, Shown{u' ', term_.pen});
    erased = true;
    return run_end;
}

// A pen that shows blanks as `pen` does and costs the least to change to: the current one with
// only the background changed, unless it reverses or underlines.
PenId CellWriter::BlankPen(PenId pen) {
    if (!term_.pen_known) return pen;
    Pen blank = pens_[term_.pen].pen;
    if (blank.reverse || blank.underline || pens_[pen].pen.reverse || pens_[pen].pen.underline)
        return pen;
    blank.bg = pens_[pen].pen.bg;
    return pens_.Intern(blank);
}

// Rewriting the cells between the cursor and `to_col` as they are: possible when the current
// pen shows each of them as it is shown now.
inline bool CellWriter::CanBridge(int row, int from_col, int to_col) {
    if (!term_.pen_known) return false;
    const Shown* shown = shadow_.Row(row);
    for (int col = from_col; col < to_col; ++col) {
        if (!LooksSame(shown[col], Shown{shown[col].glyph, term_.pen})) return false;
    }
    return true;
}

void CellWriter::MoveTo(int row, int col) {
    if (term_.cursor.known && term_.cursor.row == row && term_.cursor.col == col) return;
    if (!caps_.msgr && !(term_.pen_known && term_.pen == 0)) UsePen(0);
    AppendCheapestMove(term_.out, motion_, term_.region, term_.cursor, row, col);
    term_.cursor = CursorPosition{true, row, col};
}

void CellWriter::ChangePen(PenId pen) {
    term_.out += pens_.Change(term_.pen_known, term_.pen, pen);
    term_.pen = pen;
    term_.pen_known = true;
}

inline void CellWriter::WriteGlyph(uint16_t glyph) {
    if (glyph < 0x80) {
        term_.out += char(glyph);
    } else {
        AppendUtf8(term_.out, glyph);
    }
}

// A blank is written in the current pen when that shows it alike, saving a pen change.
inline bool CellWriter::WriteCell(int row, int col, const Shown& cell) {
    if (NeedsWrapGuard(row, col)) return WriteGuardedCell(row, col, cell);
    MoveTo(row, col);
    const bool blank_alike =
        cell.glyph == u' ' && term_.pen_known && pens_[term_.pen].look == pens_[cell.pen].look;
    if (!blank_alike) UsePen(cell.pen);
    WriteGlyph(cell.glyph);
    shadow_.Row(row)[col] = Shown{cell.glyph, term_.pen};
    // After the last column the terminal may have wrapped, or wait to wrap.
    if (col + 1 >= term_.columns) {
        term_.cursor = CursorPosition{};
    } else {
        term_.cursor.col = col + 1;
    }
    return true;
}

// Writing the terminal's last column wraps to the next line. In the bottom-right cell that would
// scroll the screen; in the scroll region's bottom row it scrolls the region unless the wrap is
// deferred (xenl).
inline bool CellWriter::NeedsWrapGuard(int row, int col) const {
    if (!caps_.am || col != term_.columns - 1) return false;
    return row == term_.rows - 1 || (!caps_.xenl && row == term_.region.bottom);
}

bool CellWriter::WriteGuardedCell(int row, int col, const Shown& cell) {
    Shown* shown = shadow_.Row(row);
    if (!caps_.rmam.empty() && !caps_.smam.empty()) {
        MoveTo(row, col);
        UsePen(cell.pen);
        term_.out += caps_.rmam;
        WriteGlyph(cell.glyph);
        term_.out += caps_.smam;
        shown[col] = Shown{cell.glyph, term_.pen};
    } else if (col > 0 && shown[col - 1].glyph != 0 &&
               (!caps_.ich1.empty() || !ich_.empty() ||
                (!caps_.smir.empty() && !caps_.rmir.empty()))) {
        // Write the cell one column early, then insert the cell before it in front of it, which
        // pushes it into the last column without the cursor ever going past it. Terminals ignore
        // the insert-character command outside the scroll region; insert mode works anywhere.
        const bool insert_mode = !caps_.smir.empty() && !caps_.rmir.empty();
        const bool in_region = row >= term_.region.top && row <= term_.region.bottom;
        const bool insert_character =
            (!caps_.ich1.empty() || !ich_.empty()) && (in_region || !insert_mode);
        if (insert_character && !in_region) {
            csr_.Append(term_.out, 0, term_.rows - 1);
            term_.region = ScrollRegion{0, term_.rows - 1};
            term_.region_dirty = false;
            term_.cursor = CursorPosition{};
        }
        const Shown before = shown[col - 1];
        MoveTo(row, col - 1);
        UsePen(cell.pen);
        WriteGlyph(cell.glyph);
        term_.cursor.col = col;
        MoveTo(row, col - 1);
        UsePen(before.pen);
        if (insert_character && !caps_.ich1.empty()) {
            term_.out += caps_.ich1;
            WriteGlyph(before.glyph);
        } else if (insert_character) {
            ich_.Append(term_.out, 1);
            WriteGlyph(before.glyph);
        } else {
            term_.out += caps_.smir;
            WriteGlyph(before.glyph);
            term_.out += caps_.rmir;
        }
        shown[col] = Shown{cell.glyph, cell.pen};
    } else {
        // No way to write it without scrolling: that one cell is left out, and the shadow keeps
        // what the terminal shows there, so it is drawn once a scroll moves it elsewhere.
        return false;
    }
    term_.cursor = CursorPosition{};
    return true;
}

}  // namespace selfdoc
