#include "console/terminal/frame_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <utility>

#include "console/cp437.h"

namespace {

size_t Utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }

std::string Repeated(const std::string& step, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += step;
    return out;
}

// n repetitions of `step`, or the parameterised form when that is shorter; empty when neither
// exists.
std::string StepsOrParam(const std::string& step, const std::string& param, int n) {
    std::string best = step.empty() ? "" : Repeated(step, n);
    if (!param.empty()) {
        std::string p = ExpandCap(param, n);
        if (best.empty() || p.size() < best.size()) best = std::move(p);
    }
    return best;
}

// The rows of the virtual screen that video memory really holds.
int ScreenRows(const VirtualPc& pc) { return std::min(pc.rows, int(pc.video.size() / kScreenColumns)); }

}  // namespace

FrameWriter::FrameWriter(TerminalCaps caps, int columns, int rows)
    : caps_(std::move(caps)), mode_(ColourModeOf(caps_)) {
    Resize(columns, rows);
    region_dirty_ = false;  // a terminal starts with its full screen as the scroll region
}

void FrameWriter::Resize(int columns, int rows) {
    columns_ = std::max(columns, 1);
    rows_ = std::max(rows, 1);
    // Rows below the last one the virtual screen can have are cleared and never written: they
    // need no copy.
    tracked_rows_ = std::min(rows_, kMaxScreenRows);
    shadow_.assign(size_t(VisibleColumns()) * size_t(tracked_rows_), Shown{});
    repaint_needed_ = true;
    region_dirty_ = true;
    region_ = ScrollRegion{0, rows_ - 1};
    cursor_ = CursorPosition{};
    cursor_shown_known_ = false;
}

int FrameWriter::VisibleColumns() const { return std::min(columns_, kScreenColumns); }

// xterm's alternate scroll mode: on the alternate screen the mouse wheel sends cursor up and
// down. Terminals that lack it ignore the request.
constexpr char kAlternateScrollOn[] = "\x1b[?1007h";
constexpr char kAlternateScrollOff[] = "\x1b[?1007l";

std::string FrameWriter::TakeOverBytes() const {
    std::string out;
    if (UsesAlternateScreen()) out += caps_.smcup + kAlternateScrollOn;
    return out + caps_.smkx + caps_.civis;
}

std::string FrameWriter::Begin() {
    std::string out = TakeOverBytes();
    cursor_shown_known_ = !caps_.civis.empty();
    cursor_shown_ = caps_.civis.empty();
    return out;
}

std::string FrameWriter::RestoreBytes() const {
    std::string out = ExpandCap(caps_.csr, 0, rows_ - 1);
    out += caps_.sgr0;
    if (UsesAlternateScreen()) return out + caps_.cnorm + caps_.rmkx + kAlternateScrollOff + caps_.rmcup;
    out += caps_.clear;
    out += caps_.home.empty() ? ExpandCap(caps_.cup, 0, 0) : caps_.home;
    out += caps_.cnorm;
    out += caps_.rmkx;
    return out;
}

bool FrameWriter::LooksSame(const Shown& shown, const Shown& wanted) {
    return shown.known && shown.glyph == wanted.glyph && shown.pen == wanted.pen;
}

// Rows below the virtual screen show what clearing the terminal left there.
FrameWriter::Shown FrameWriter::Wanted(const VirtualPc& pc, int row, int col) const {
    if (row >= ScreenRows(pc)) return Shown{true, U' ', Pen{}};
    const Cell& cell = pc.video[size_t(row) * kScreenColumns + size_t(col)];
    return Shown{true, GlyphForCell(cell.ch, cell.attr, mode_), pen_table_[cell.attr]};
}

std::string FrameWriter::Frame(const VirtualPc& pc) {
    out_.clear();
    for (int a = 0; a < 256; ++a) pen_table_[a] = PenForAttribute(uint8_t(a), pc.blink_enabled, mode_, caps_);
    const int screen_rows = std::min(ScreenRows(pc), rows_);
    if (repaint_needed_) {
        Repaint(pc);
    } else {
        ApplyScrolls(pc.scrolls, screen_rows);
    }
    for (int row = 0; row < tracked_rows_; ++row) UpdateRow(pc, row);
    UpdateCursor(pc);
    return std::move(out_);
}

// Clears the terminal. Where erasing fills with the current background and touches nothing
// beyond the virtual screen, it clears in the most common background so blanks need not be sent.
void FrameWriter::Repaint(const VirtualPc& pc) {
    if (region_dirty_ && !caps_.csr.empty()) {
        out_ += ExpandCap(caps_.csr, 0, rows_ - 1);
        cursor_ = CursorPosition{};
    }
    region_dirty_ = false;
    region_ = ScrollRegion{0, rows_ - 1};
    repaint_needed_ = false;
    if (caps_.clear.empty()) {
        shadow_.assign(shadow_.size(), Shown{});
        return;
    }
    Pen clear_pen;
    if (mode_ != ColourMode::None && caps_.bce && columns_ <= kScreenColumns && ScreenRows(pc) >= rows_) {
        std::array<int, 256> blanks_by_attribute{};
        int best_count = 0;
        for (int row = 0; row < tracked_rows_; ++row) {
            for (int col = 0; col < VisibleColumns(); ++col) {
                const Shown cell = Wanted(pc, row, col);
                if (cell.glyph != U' ') continue;
                const int count = ++blanks_by_attribute[pc.video[size_t(row) * kScreenColumns + size_t(col)].attr];
                if (count > best_count) {
                    best_count = count;
                    clear_pen = cell.pen;
                }
            }
        }
    }
    UsePen(clear_pen);
    out_ += caps_.clear;
    shadow_.assign(shadow_.size(), Shown{true, U' ', clear_pen});
    cursor_ = CursorPosition{true, 0, 0};
}

void FrameWriter::ApplyScrolls(const std::vector<RowScroll>& scrolls, int screen_rows) {
    // Runs of scrolls of the same rows in the same direction become one scroll.
    for (size_t i = 0; i < scrolls.size();) {
        const RowScroll& first = scrolls[i];
        int amount = 0;
        size_t j = i;
        while (j < scrolls.size() && scrolls[j].top == first.top && scrolls[j].bottom == first.bottom &&
               (scrolls[j].amount < 0) == (first.amount < 0)) {
            amount += scrolls[j].amount;
            ++j;
        }
        i = j;
        const int top = first.top - 1;
        const int bottom = std::min(first.bottom, screen_rows) - 1;
        if (top < 0 || top >= bottom || amount == 0) continue;
        ScrollRows(top, bottom, -amount);
    }
}

// Scrolls terminal rows top..bottom up by `up` rows (down when negative), and the shadow with
// them. When the terminal cannot scroll the rows, nothing is sent: the rows then differ from
// the shadow and are drawn again.
void FrameWriter::ScrollRows(int top, int bottom, int up) {
    const int height = bottom - top + 1;
    const int n = std::abs(up);
    if (n >= height) return;

    CursorPosition by_region_cursor;
    std::string by_region = ScrollByRegion(top, bottom, up, by_region_cursor);
    std::string by_lines = ScrollByLines(top, bottom, up);
    if (by_region.empty() && by_lines.empty()) return;

    // A scroll may fill the new lines with the current pen (background colour, even reverse
    // video on some terminals); beyond the virtual screen's columns the terminal's default must
    // stay.
    if (columns_ > kScreenColumns && !(pen_known_ && pen_ == Pen{})) {
        UsePen(Pen{});
        by_region = ScrollByRegion(top, bottom, up, by_region_cursor);
        by_lines = ScrollByLines(top, bottom, up);
    }
    // The region stays set for the scrolls that follow, so it is preferred unless deleting lines
    // alone does the scroll for less (rows that reach the last one).
    const bool lines_cheaper = bottom == rows_ - 1 && by_lines.size() < by_region.size();
    if (!by_region.empty() && (by_lines.empty() || !lines_cheaper)) {
        out_ += by_region;
        region_ = ScrollRegion{top, bottom};
        region_dirty_ = top != 0 || bottom != rows_ - 1;
        cursor_ = by_region_cursor;
    } else {
        out_ += by_lines;
        cursor_ = CursorPosition{};
    }

    const int columns = VisibleColumns();
    auto row_begin = [&](int row) { return shadow_.begin() + std::ptrdiff_t(row) * columns; };
    if (up > 0) {
        std::move(row_begin(top + n), row_begin(bottom + 1), row_begin(top));
        std::fill(row_begin(bottom + 1 - n), row_begin(bottom + 1), Shown{});
    } else {
        std::move_backward(row_begin(top), row_begin(bottom + 1 - n), row_begin(bottom + 1));
        std::fill(row_begin(top), row_begin(top + n), Shown{});
    }
}

// Through the scroll region: set it to the rows (it stays set for the next scroll), then a line
// feed on its bottom row or a reverse line feed on its top row. Setting the region moves the
// cursor home on many terminals, so the position is unknown after it.
std::string FrameWriter::ScrollByRegion(int top, int bottom, int up, CursorPosition& cursor) const {
    const int n = std::abs(up);
    const std::string& step = up > 0 ? caps_.ind : caps_.ri;
    const std::string& param = up > 0 ? caps_.indn : caps_.rin;
    if (caps_.csr.empty()) return "";
    const std::string scroll = StepsOrParam(step, param, n);
    if (scroll.empty()) return "";
    std::string out;
    const ScrollRegion region{top, bottom};
    cursor = cursor_;
    if (region_.top != top || region_.bottom != bottom) {
        out += ExpandCap(caps_.csr, top, bottom);
        cursor = CursorPosition{};
    }
    const int row = up > 0 ? bottom : top;
    const int col = cursor.known && cursor.row == row ? cursor.col : 0;
    out += CheapestMove(caps_, region, cursor, row, col);
    out += scroll;
    // A line feed or reverse line feed at the margin leaves the cursor where it was; what the
    // parameterised forms do with it varies.
    cursor = step.empty() || scroll.size() != step.size() * size_t(n) ? CursorPosition{}
                                                                      : CursorPosition{true, row, col};
    return out;
}

// Without a scroll region: delete lines at the top and insert them at the bottom (or the other
// way round). Only while the region is the full screen, so the lines below `bottom` stay put.
std::string FrameWriter::ScrollByLines(int top, int bottom, int up) const {
    if (region_.top != 0 || region_.bottom != rows_ - 1) return "";
    const int n = std::abs(up);
    const std::string remove = StepsOrParam(caps_.dl1, caps_.dl, n);
    const std::string insert = StepsOrParam(caps_.il1, caps_.il, n);
    const bool to_last_row = bottom == rows_ - 1;
    if (remove.empty() && (up > 0 || !to_last_row)) return "";
    if (insert.empty() && (up < 0 || !to_last_row)) return "";
    const ScrollRegion full{0, rows_ - 1};
    std::string out;
    if (up > 0) {
        out += CheapestMove(caps_, full, cursor_, top, 0) + remove;
        if (!to_last_row) out += ExpandCap(caps_.cup, bottom - n + 1, 0) + insert;
    } else {
        if (!to_last_row) {
            out += CheapestMove(caps_, full, cursor_, bottom - n + 1, 0) + remove;
            out += ExpandCap(caps_.cup, top, 0) + insert;
        } else {
            out += CheapestMove(caps_, full, cursor_, top, 0) + insert;
        }
    }
    return out;
}

// Erasing to the end of the line reaches the terminal's last column, so it is used only when
// that column belongs to the virtual screen, and only where the erase shows the wanted blanks.
bool FrameWriter::CanErase(const Pen& pen) const {
    if (caps_.el.empty() || columns_ > kScreenColumns || pen.reverse || pen.underline) return false;
    return caps_.bce || pen.bg < 0;
}

void FrameWriter::UpdateRow(const VirtualPc& pc, int row) {
    const int columns = VisibleColumns();
    std::vector<Shown> wanted(size_t(columns), Shown{});
    int first = -1;
    for (int col = 0; col < columns; ++col) {
        wanted[col] = Wanted(pc, row, col);
        if (first < 0 && !LooksSame(ShadowAt(row, col), wanted[col])) first = col;
    }
    if (first < 0) return;

    // A run of blanks up to the end of the line, all erasable in one pen: erase it when that is
    // shorter than writing the blanks that differ.
    int erase_from = columns;
    const Pen tail_pen = wanted[columns - 1].pen;
    if (wanted[columns - 1].glyph == U' ' && CanErase(tail_pen)) {
        int tail = columns;
        while (tail > 0 && wanted[tail - 1].glyph == U' ' && wanted[tail - 1].pen == tail_pen) --tail;
        int differing = 0, first_differing = -1;
        for (int col = std::max(tail, first); col < columns; ++col) {
            if (LooksSame(ShadowAt(row, col), wanted[col])) continue;
            ++differing;
            if (first_differing < 0) first_differing = col;
        }
        const bool guarded_cell_differs =
            NeedsWrapGuard(row, columns - 1) && !LooksSame(ShadowAt(row, columns - 1), wanted[columns - 1]);
        if (differing > 0 && (size_t(differing) > caps_.el.size() || guarded_cell_differs)) {
            erase_from = first_differing;
        }
    }

    for (int col = first; col < erase_from; ++col) {
        if (LooksSame(ShadowAt(row, col), wanted[col])) continue;
        if (cursor_.known && cursor_.row == row && cursor_.col < col && CanBridge(row, cursor_.col, col)) {
            size_t bridge_bytes = 0;
            for (int c = cursor_.col; c < col; ++c) bridge_bytes += Utf8Length(ShadowAt(row, c).glyph);
            if (bridge_bytes <= CheapestMove(caps_, region_, cursor_, row, col).size()) {
                for (int c = cursor_.col; c < col; ++c) WriteGlyph(ShadowAt(row, c).glyph);
                cursor_.col = col;
            }
        }
        WriteCell(row, col, wanted[col]);
    }
    if (erase_from < columns) {
        MoveTo(row, erase_from);
        UsePen(tail_pen);
        out_ += caps_.el;
        for (int col = erase_from; col < columns; ++col) ShadowAt(row, col) = Shown{true, U' ', pen_};
    }
}

// Rewriting the cells between the cursor and `to_col` as they are: possible when the current
// pen shows each of them as it is shown now.
bool FrameWriter::CanBridge(int row, int from_col, int to_col) const {
    if (!pen_known_) return false;
    for (int col = from_col; col < to_col; ++col) {
        const Shown& cell = shadow_[size_t(row) * size_t(VisibleColumns()) + size_t(col)];
        if (!cell.known || !(cell.pen == pen_)) return false;
    }
    return true;
}

void FrameWriter::MoveTo(int row, int col) {
    if (cursor_.known && cursor_.row == row && cursor_.col == col) return;
    if (!caps_.msgr && !(pen_known_ && pen_ == Pen{})) UsePen(Pen{});
    out_ += CheapestMove(caps_, region_, cursor_, row, col);
    cursor_ = CursorPosition{true, row, col};
}

void FrameWriter::UsePen(const Pen& pen) {
    out_ += PenChange(pen_, pen_known_, pen, caps_);
    pen_ = pen;
    pen_known_ = true;
}

void FrameWriter::WriteGlyph(char32_t glyph) { AppendUtf8(out_, glyph); }

void FrameWriter::WriteCell(int row, int col, const Shown& cell) {
    if (NeedsWrapGuard(row, col)) {
        WriteGuardedCell(row, col, cell);
        return;
    }
    MoveTo(row, col);
    UsePen(cell.pen);
    WriteGlyph(cell.glyph);
    ShadowAt(row, col) = Shown{true, cell.glyph, pen_};
    // After the last column the terminal may have wrapped, or wait to wrap.
    if (col + 1 >= columns_) {
        cursor_ = CursorPosition{};
    } else {
        cursor_.col = col + 1;
    }
}

// Writing the terminal's last column wraps to the next line. In the bottom-right cell that would
// scroll the screen; in the scroll region's bottom row it scrolls the region unless the wrap is
// deferred (xenl).
bool FrameWriter::NeedsWrapGuard(int row, int col) const {
    if (!caps_.am || col != columns_ - 1) return false;
    return row == rows_ - 1 || (!caps_.xenl && row == region_.bottom);
}

void FrameWriter::WriteGuardedCell(int row, int col, const Shown& cell) {
    Shown& shown = ShadowAt(row, col);
    if (!caps_.rmam.empty() && !caps_.smam.empty()) {
        MoveTo(row, col);
        UsePen(cell.pen);
        out_ += caps_.rmam;
        WriteGlyph(cell.glyph);
        out_ += caps_.smam;
        shown = Shown{true, cell.glyph, pen_};
    } else if (col > 0 && ShadowAt(row, col - 1).known &&
               (!caps_.ich1.empty() || !caps_.ich.empty() || (!caps_.smir.empty() && !caps_.rmir.empty()))) {
        // Write the cell one column early, then insert the cell before it in front of it, which
        // pushes it into the last column without the cursor ever going past it. Terminals ignore
        // the insert-character command outside the scroll region; insert mode works anywhere.
        const bool insert_mode = !caps_.smir.empty() && !caps_.rmir.empty();
        const bool in_region = row >= region_.top && row <= region_.bottom;
        const bool insert_character = (!caps_.ich1.empty() || !caps_.ich.empty()) && (in_region || !insert_mode);
        if (insert_character && !in_region) {
            out_ += ExpandCap(caps_.csr, 0, rows_ - 1);
            region_ = ScrollRegion{0, rows_ - 1};
            region_dirty_ = false;
            cursor_ = CursorPosition{};
        }
        const Shown before = ShadowAt(row, col - 1);
        MoveTo(row, col - 1);
        UsePen(cell.pen);
        WriteGlyph(cell.glyph);
        cursor_.col = col;
        MoveTo(row, col - 1);
        UsePen(before.pen);
        if (insert_character && !caps_.ich1.empty()) {
            out_ += caps_.ich1;
            WriteGlyph(before.glyph);
        } else if (insert_character) {
            out_ += ExpandCap(caps_.ich, 1);
            WriteGlyph(before.glyph);
        } else {
            out_ += caps_.smir;
            WriteGlyph(before.glyph);
            out_ += caps_.rmir;
        }
        shown = Shown{true, cell.glyph, cell.pen};
    } else {
        // No way to write it without scrolling: that one cell is left out, and the shadow keeps
        // what the terminal shows there, so it is drawn once a scroll moves it elsewhere.
        return;
    }
    cursor_ = CursorPosition{};
}

// The BIOS cursor is shown when its start line is not below its end line and within the cell;
// the terminal's cursor goes to it at the end of every frame.
void FrameWriter::UpdateCursor(const VirtualPc& pc) {
    const int row = pc.cursor_row - 1;
    const int col = pc.cursor_col - 1;
    const bool on_screen = row >= 0 && row < std::min(ScreenRows(pc), rows_) && col >= 0 && col < VisibleColumns();
    const bool shown = on_screen && pc.cursor_top <= pc.cursor_bottom && pc.cursor_top < 32;
    if (shown) {
        MoveTo(row, col);
        if (!cursor_shown_known_ || !cursor_shown_) out_ += caps_.cnorm;
        cursor_shown_known_ = true;
        cursor_shown_ = true;
    } else if (!caps_.civis.empty() && (!cursor_shown_known_ || cursor_shown_)) {
        out_ += caps_.civis;
        cursor_shown_known_ = true;
        cursor_shown_ = false;
    }
}
