#include "hosts/terminal/frame_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/cp437.h"
#include "hosts/terminal/moved_rows.h"
#include "hosts/terminal/row_draw_cost.h"

namespace selfdoc {

namespace {

static_assert(sizeof(Cell) == 2, "a row of video memory is compared and hashed as bytes");
constexpr size_t kRowBytes = sizeof(Cell) * kScreenColumns;

// The rows of the virtual screen that video memory really holds.
int ScreenRows(const VirtualPc& pc) {
    return std::min(pc.rows, int(pc.video.size() / kScreenColumns));
}

const Cell* VideoRow(const VirtualPc& pc, int row) {
    return &pc.video[size_t(row) * kScreenColumns];
}

// What a scroll costs at most (region, move, scroll): a block of moved rows must save more.
constexpr long kScrollBytes = 20;
// The columns at the start of a row left out when looking for rows alike (a line number).
constexpr int kNumberColumns = 8;

}  // namespace

FrameWriter::FrameWriter(TerminalCaps caps, int columns, int rows)
    : caps_(std::move(caps)),
      mode_(ColourModeOf(caps_)),
      pens_(mode_, caps_),
      motion_(caps_),
      scrolls_(caps_, motion_),
      csr_(scrolls_.Csr()),
      cells_(caps_, motion_, csr_, pens_, shadow_),
      term_(cells_.State()) {
    for (int ch = 0; ch < 256; ++ch) glyph_of_[size_t(ch)] = uint16_t(Cp437ToUnicode(uint8_t(ch)));
    Resize(columns, rows);
    term_.region_dirty = false;  // a terminal starts with its full screen as the scroll region
}

void FrameWriter::Resize(int columns, int rows) {
    term_.columns = std::max(columns, 1);
    term_.rows = std::max(rows, 1);
    // Rows below the last one the virtual screen can have are cleared and never written: they
    // need no copy.
    tracked_rows_ = std::min(term_.rows, kMaxScreenRows);
    shadow_.Resize(VisibleColumns(), tracked_rows_);
    repaint_needed_ = true;
    term_.region_dirty = true;
    term_.region = ScrollRegion{0, term_.rows - 1};
    term_.cursor = CursorPosition{};
    // Whoever had the terminal meanwhile may have reset its pen (a shell after a stop does).
    term_.pen_known = false;
    cursor_shown_known_ = false;
    pan_ = std::min(pan_, PanLimit());
    // Reports that are on are asked for again (or turned off): a terminal given back and taken
    // again, as after a stop, has them off.
    mouse_known_ = mouse_known_ && !mouse_on_;
}

bool FrameWriter::PanBy(int columns) {
    const int pan = std::clamp(pan_ + columns, 0, PanLimit());
    if (pan == pan_) return false;
    pan_ = pan;
    // The rows show other columns of what they were drawn from now.
    shadow_.ForgetDrawn();
    return true;
}

// Button presses with the wheel's notches among them, reported in xterm's SGR form.
constexpr char kMouseReportsOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseReportsOff[] = "\x1b[?1006l\x1b[?1000l";

// xterm's alternate scroll mode: on the alternate screen the mouse wheel sends cursor up and
// down.
constexpr char kAlternateScrollOn[] = "\x1b[?1007h";
constexpr char kAlternateScrollOff[] = "\x1b[?1007l";

// xterm's meta and Alt keys send Esc before the key (so Alt-2 is Esc 2, not the 8-bit 0xB2),
// saved first and put back as they were.
constexpr char kEscapeMetaOn[] = "\x1b[?1036s\x1b[?1039s\x1b[?1036h\x1b[?1039h";
constexpr char kEscapeMetaOff[] = "\x1b[?1039r\x1b[?1036r";

std::string FrameWriter::TakeOverBytes() const {
    std::string out;
    if (UsesAlternateScreen()) {
        out += caps_.smcup;
        if (caps_.alternate_scroll) out += kAlternateScrollOn;
    }
    if (caps_.escape_meta) out += kEscapeMetaOn;
    return out + caps_.paste_on + caps_.smkx + caps_.civis;
}

std::string FrameWriter::Begin() {
    std::string out = TakeOverBytes();
    cursor_shown_known_ = !caps_.civis.empty();
    cursor_shown_ = caps_.civis.empty();
    mouse_known_ = true;
    mouse_on_ = false;
    return out;
}

std::string FrameWriter::LastFrame(const VirtualPc& pc) {
    bool blank = !caps_.clear.empty();
    for (int row = 0; blank && row < std::min(ScreenRows(pc), term_.rows); ++row) {
        const Cell* cells = VideoRow(pc, row);
        blank = AllBlank(cells, cells[0]);
    }
    return blank ? std::string() : Frame(pc);
}

// The key modes are undone in the opposite order. The screen is cleared in the terminal's own
// colours first: where the alternate screen is named but not used (GNU screen's default), that
// clear is what stays.
std::string FrameWriter::RestoreBytes() const {
    std::string out = csr_(0, term_.rows - 1);
    out += caps_.sgr0;
    out += caps_.clear;
    std::string key_modes = WantsMouseReports() ? kMouseReportsOff : "";
    key_modes += caps_.paste_off;
    if (caps_.escape_meta) key_modes += kEscapeMetaOff;
    if (UsesAlternateScreen()) {
        out += caps_.cnorm + caps_.rmkx + key_modes;
        if (caps_.alternate_scroll) out += kAlternateScrollOff;
        return out + caps_.rmcup;
    }
    out += caps_.home.empty() ? motion_.cup(0, 0) : caps_.home;
    out += caps_.cnorm;
    out += caps_.rmkx;
    out += key_modes;
    return out;
}

// Rows below the virtual screen show what clearing the terminal left there.
void FrameWriter::WantedRow(const VirtualPc& pc, int row, Shown* wanted) {
    const int columns = VisibleColumns();
    if (row >= ScreenRows(pc)) {
        std::fill(wanted, wanted + columns, Shown{u' ', 0});
        return;
    }
    const Cell* cells = VideoRow(pc, row) + pan_;
    // Cells come in runs of one attribute: its pen is looked up once a run.
    uint8_t attr = cells[0].attr;
    PenId pen = pens_.ForAttribute(attr);
    for (int col = 0; col < columns; ++col) {
        const Cell cell = cells[col];
        if (cell.attr != attr) {
            attr = cell.attr;
            pen = pens_.ForAttribute(attr);
        }
        wanted[col].glyph = TextHidden(attr, mode_) ? u' ' : glyph_of_[cell.ch];
        wanted[col].pen = pen;
    }
}

std::string FrameWriter::Frame(const VirtualPc& pc) {
    term_.out.clear();
    if (!mouse_known_ || mouse_on_ != WantsMouseReports()) {
        mouse_on_ = WantsMouseReports();
        if (caps_.sgr_mouse) term_.out += mouse_on_ ? kMouseReportsOn : kMouseReportsOff;
        mouse_known_ = true;
    }
    pens_.SetBlink(pc.blink_enabled);
    const int screen_rows = std::min(ScreenRows(pc), term_.rows);
    // Another blink state changes the pens of whole rows; another height which rows are blank.
    if (pc.blink_enabled != drawn_blink_ || ScreenRows(pc) != drawn_screen_rows_) {
        shadow_.ForgetDrawn();
        drawn_blink_ = pc.blink_enabled;
        drawn_screen_rows_ = ScreenRows(pc);
    }
    if (repaint_needed_ || ScreenCleared(pc, screen_rows)) {
        Repaint(pc);
        MarkChangedRows(pc, 0, screen_rows - 1);
    } else {
        // Where the console's own scrolls moved the rows, the rows left to draw are the ones it
        // wrote: looking for other moved blocks would only cost the search.
        const bool scrolled = ApplyScrolls(pc, screen_rows);
        MarkChangedRows(pc, 0, screen_rows - 1);
        if (!scrolled) FindMovedRows(pc, screen_rows);
    }
    // The rows to draw, top to bottom: the changed ones of the virtual screen, then those
    // below it that may not show blank.
    Shown wanted[kScreenColumns];
    changed_.ForEach(screen_rows, [&](int row) {
        WantedRow(pc, row, wanted);
        const bool complete = cells_.UpdateRow(wanted, row);
        shadow_.Drew(row, VideoRow(pc, row), complete);
    });
    const RowSet below = ~shadow_.SyncedRows() & RowSet::Range(screen_rows, tracked_rows_ - 1);
    below.ForEach(tracked_rows_, [&](int row) {
        WantedRow(pc, row, wanted);
        shadow_.DrewBlank(row, cells_.UpdateRow(wanted, row));
    });
    shadow_.ClearVisits();
    UpdateCursor(pc);
    return std::move(term_.out);
}

// Clears the terminal. Where erasing fills with the current background and touches nothing
// beyond the virtual screen, it clears in the most common look of blanks so they need not be sent.
void FrameWriter::Repaint(const VirtualPc& pc) {
    if (term_.region_dirty && !csr_.empty()) {
        csr_.Append(term_.out, 0, term_.rows - 1);
        term_.cursor = CursorPosition{};
    }
    term_.region_dirty = false;
    term_.region = ScrollRegion{0, term_.rows - 1};
    repaint_needed_ = false;
    if (caps_.clear.empty()) {
        shadow_.Reset(Shown{});
        return;
    }
    PenId clear_pen = 0;
    if (mode_ != ColourMode::None && caps_.bce && term_.columns <= kScreenColumns &&
        ScreenRows(pc) >= term_.rows) {
        // Blanks are counted by attribute first, so that a pen is looked up once an attribute.
        std::array<int, 256> blanks_by_attr{};
        for (int row = 0; row < tracked_rows_; ++row)
            CountBlanks(VideoRow(pc, row) + pan_, blanks_by_attr);
        std::vector<int> blanks_by_pen;
        for (int attr = 0; attr < 256; ++attr) {
            if (blanks_by_attr[size_t(attr)] == 0) continue;
            const PenId pen = pens_.ForAttribute(uint8_t(attr));
            if (blanks_by_pen.size() <= pen) blanks_by_pen.resize(size_t(pen) + 1);
            blanks_by_pen[pen] += blanks_by_attr[size_t(attr)];
        }
        blanks_by_pen.resize(pens_.size());
        // The look most blanks have, and of its pens the one most of them have.
        std::unordered_map<uint32_t, int> blanks_by_look;
        uint32_t best_look = 0;
        int best_look_count = 0;
        for (size_t id = 0; id < pens_.size(); ++id) {
            if (blanks_by_pen[id] == 0) continue;
            const int count = blanks_by_look[pens_[id].look] += blanks_by_pen[id];
            if (count > best_look_count) {
                best_look_count = count;
                best_look = pens_[id].look;
            }
        }
        int best_count = 0;
        for (size_t id = 0; id < pens_.size(); ++id) {
            if (pens_[id].look == best_look && blanks_by_pen[id] > best_count) {
                best_count = blanks_by_pen[id];
                clear_pen = PenId(id);
            }
        }
    }
    cells_.UsePen(clear_pen);
    term_.out += caps_.clear;
    shadow_.Reset(Shown{u' ', clear_pen});
    term_.cursor = CursorPosition{true, 0, 0};
    // Rows all blank in the look cleared in show what they are drawn from already.
    for (int row = 0; row < std::min(tracked_rows_, ScreenRows(pc)); ++row) {
        const Cell* cells = VideoRow(pc, row);
        if (AllBlank(cells, cells[0]) &&
            pens_.SameLook(pens_.ForAttribute(cells[0].attr), clear_pen))
            shadow_.Drew(row, cells, true);
    }
}

// Adds the blanks of a row's visible cells to the count of their attribute. Blanks come in runs
// of one cell (a row's end, an empty row): those are counted four cells at a time.
void FrameWriter::CountBlanks(const Cell* cells, std::array<int, 256>& blanks_by_attr) const {
    const int columns = VisibleColumns();
    for (int col = 0; col < columns;) {
        const Cell cell = cells[col];
        if (glyph_of_[cell.ch] != u' ') {
            ++col;
            continue;
        }
        const uint64_t four = FourCells(cell);
        int end = col + 1;
        for (uint64_t word; end + 4 <= columns; end += 4) {
            std::memcpy(&word, cells + end, 8);
            if (word != four) break;
        }
        while (end < columns && cells[end] == cell) ++end;
        blanks_by_attr[cell.attr] += end - col;
        col = end;
    }
}

// Whether all cells of a row are `blank`, a space.
bool FrameWriter::AllBlank(const Cell* cells, Cell blank) {
    if (blank.ch != ' ') return false;
    const uint64_t four = FourCells(blank);
    for (int col = 0; col < kScreenColumns; col += 4) {
        uint64_t word;
        std::memcpy(&word, cells + col, 8);
        if (word != four) return false;
    }
    return true;
}

// The program wrote every row blank in one attribute (it cleared the screen, as at exit), and
// clearing the terminal shows that: the cheapest way there is a clear.
bool FrameWriter::ScreenCleared(const VirtualPc& pc, int screen_rows) {
    if (caps_.clear.empty() || screen_rows < term_.rows) return false;
    for (int row = 1; row <= screen_rows; ++row)
        if (!pc.RowChanged(row)) return false;
    const Cell blank = VideoRow(pc, 0)[0];
    const PenId pen = pens_.ForAttribute(blank.attr);
    const bool clears_in_its_pen = mode_ != ColourMode::None && caps_.bce &&
                                   term_.columns <= kScreenColumns && pens_[pen].erasable;
    if (!clears_in_its_pen && !pens_.SameLook(pen, PenTable::kDefault)) return false;
    bool shown_already = true;
    for (int row = 0; row < screen_rows; ++row) {
        const Cell* cells = VideoRow(pc, row);
        if (!AllBlank(cells, blank)) return false;
        shown_already = shown_already && shadow_.Synced(row) &&
                        std::memcmp(shadow_.Drawn(row), cells, kRowBytes) == 0;
    }
    return !shown_already;
}

// A row needs drawing when the terminal may not show it as drawn, or when it was marked or
// scrolled and its cells differ from the ones it was drawn from.
void FrameWriter::MarkChangedRows(const VirtualPc& pc, int first, int last) {
    const RowSet rows = RowSet::Range(first, last);
    const RowSet& synced = shadow_.SyncedRows();
    changed_ = (changed_ & ~rows) | (~synced & rows);
    // The console's marks are by terminal row too: bit r - 1 for its row r.
    const RowSet to_compare = (shadow_.VisitedRows() | pc.changed_rows) & synced & rows;
    to_compare.ForEach(last + 1, [&](int r) {
        if (std::memcmp(shadow_.Drawn(r), VideoRow(pc, r), kRowBytes) != 0) changed_.Set(r);
    });
}

// The console's scrolls, sent as terminal scrolls. The console moved its rows' changed marks
// with them, so while every scroll is sent as the console made it, the rows that only moved
// match the copy and need no look; from a scroll that could not be sent on, the rows involved
// are looked at.
bool FrameWriter::ApplyScrolls(const VirtualPc& pc, int screen_rows) {
    const std::vector<RowScroll>& scrolls = pc.scrolls;
    bool scrolled = false;
    bool exact = true;  // the copy moved as video memory did
    // Runs of scrolls of the same rows in the same direction become one scroll.
    for (size_t i = 0; i < scrolls.size();) {
        const RowScroll& first = scrolls[i];
        int amount = 0;
        size_t j = i;
        while (j < scrolls.size() && scrolls[j].top == first.top &&
               scrolls[j].bottom == first.bottom && (scrolls[j].amount < 0) == (first.amount < 0)) {
            amount += scrolls[j].amount;
            ++j;
        }
        i = j;
        const int top = first.top - 1;
        const int bottom = std::min(first.bottom, screen_rows) - 1;
        const bool sent =
            top >= 0 && top < bottom && amount != 0 && ScrollRows(pc, top, bottom, -amount);
        scrolled = scrolled || sent;
        exact = exact && sent;
        if (!exact) shadow_.Visit(top, bottom);
    }
    return scrolled;
}

// Whoever moved rows (a page drawn anew a few lines further on, a find), a block of rows that
// the terminal shows and that now stands some rows higher or lower is scrolled there when that
// saves more than the scroll costs.
void FrameWriter::FindMovedRows(const VirtualPc& pc, int n) {
    n = std::min(n, kMaxScreenRows);
    if (n < 3) return;
    uint64_t old_hash[kMaxScreenRows], new_hash[kMaxScreenRows];
    bool changed[kMaxScreenRows];
    int changed_count = 0;
    for (int r = 0; r < n; ++r) {
        changed[r] = changed_.Test(r);
        old_hash[r] = shadow_.KnownHash(r);
        new_hash[r] = changed[r] ? RowHash(VideoRow(pc, r)) : old_hash[r];
        changed_count += changed[r];
    }
    if (changed_count < 2) return;

    // What drawing row r costs with the terminal showing old row `from` there (-1: the blanks a
    // scroll brings in).
    const auto cost = [&](int r, int from) -> long {
        const Cell* cells = VideoRow(pc, r);
        if (from < 0) return CostOverScrolledInBlanks(cells);
        if (!shadow_.Synced(from)) return DrawCost(cells, nullptr) + 3;
        return DrawCost(cells, shadow_.Drawn(from));
    };
    // Rows alike but for a line number at their start vote for their shift too.
    // Only a run of several changed rows is searched for them.
    uint64_t old_alike[kMaxScreenRows], new_alike[kMaxScreenRows];
    const int alike_rows = changed_count >= 4 ? n : 0;
    for (int r = 0; r < alike_rows; ++r) {
        old_alike[r] = old_hash[r] != 0 ? RowHash(shadow_.Drawn(r), kNumberColumns) : 0;
        new_alike[r] = changed[r] ? RowHash(VideoRow(pc, r), kNumberColumns) : old_alike[r];
    }
    const size_t rows = size_t(n);
    const RowsToScroll scroll =
        FindRowsToScroll({std::span<const uint64_t>(old_hash, rows),
                          std::span<const uint64_t>(old_alike, size_t(alike_rows))},
                         {std::span<const uint64_t>(new_hash, rows),
                          std::span<const uint64_t>(new_alike, size_t(alike_rows))},
                         std::span<const bool>(changed, rows), cost, kScrollBytes);
    if (scroll.up == 0) return;
    ScrollRows(pc, scroll.top, scroll.bottom, scroll.up);
    shadow_.Visit(scroll.top, scroll.bottom);
    MarkChangedRows(pc, scroll.top, scroll.bottom);
}

// On a terminal no wider than the virtual screen a scroll brings its rows in blank in the pen
// their blanks want (see ScrollRows), so text alone costs. On a wider one they come in the
// terminal's default colours, which the columns past the virtual screen must keep: then blanks of
// another look cost too, a run of them an erase of characters where the terminal has it.
long FrameWriter::CostOverScrolledInBlanks(const Cell* cells) {
    if (term_.columns <= kScreenColumns) return DrawCost(cells, nullptr);
    const auto blank = [&](const Cell& c) {
        return glyph_of_[c.ch] == u' ' || TextHidden(c.attr, mode_);
    };
    const auto default_look = [&](uint8_t attr) {
        return pens_[pens_.ForAttribute(attr)].look == pens_[0].look;
    };
    // The blank end of the row, in one attribute: free in the default look, else one erase.
    int end = kScreenColumns;
    const uint8_t tail_attr = cells[kScreenColumns - 1].attr;
    // Four spaces of that attribute at a time first, as most rows end in many of them.
    const uint64_t four_spaces = FourCells(Cell{' ', tail_attr});
    for (uint64_t word; end >= 4; end -= 4) {
        std::memcpy(&word, cells + end - 4, 8);
        if (word != four_spaces) break;
    }
    while (end > 0 && blank(cells[end - 1]) && cells[end - 1].attr == tail_attr) --end;
    long cost = 0;
    if (end < kScreenColumns && !default_look(tail_attr)) {
        const long run = kScreenColumns - end;
        const size_t erase = cells_.EraseLength(int(run));
        cost = erase == 0 ? run : std::min(run, long(erase));
    }
    // Before it, blanks of the default look at the start cost nothing; from the first other
    // cell on, every cell is written.
    int first = 0;
    while (first < end && blank(cells[first]) && cells[first].attr == cells[0].attr) ++first;
    if (first > 0 && !default_look(cells[0].attr)) first = 0;
    return cost + (end - first);
}

// Scrolls terminal rows top..bottom up by `up` rows (down when negative), and the shadow with
// them. When the terminal cannot scroll the rows, nothing is sent: the rows then differ from
// the shadow and are drawn again. True when the scroll was sent.
bool FrameWriter::ScrollRows(const VirtualPc& pc, int top, int bottom, int up) {
    const int height = bottom - top + 1;
    const int n = std::abs(up);
    if (n >= height) return false;

    CursorPosition by_region_cursor;
    const std::string by_region = scrolls_.ByRegion(term_, top, bottom, up, by_region_cursor);
    // Deleting lines alone can only be cheaper for rows that reach the last one.
    const std::string by_lines = by_region.empty() || bottom == term_.rows - 1
                                     ? scrolls_.ByLines(term_, top, bottom, up)
                                     : "";
    if (by_region.empty() && by_lines.empty()) return false;

    // A scroll fills the new lines with the current pen (background colour, even reverse video on
    // some terminals): the pen the first new row's blanks want, so that they need not be sent.
    // Beyond the virtual screen's columns the terminal's default must stay.
    if (term_.columns > kScreenColumns) {
        cells_.UsePen(pens_.DefaultBackground(term_.pen_known, term_.pen));
    } else {
        const int fill_row = up > 0 ? bottom : top;
        if (fill_row < ScreenRows(pc)) {
            const Cell last = VideoRow(pc, fill_row)[kScreenColumns - 1];
            const PenId fill = pens_.ForAttribute(last.attr);
            const bool blank = glyph_of_[last.ch] == u' ' || TextHidden(last.attr, mode_);
            const bool shown_alike = term_.pen_known && pens_[term_.pen].erasable &&
                                     pens_[term_.pen].look == pens_[fill].look;
            if (blank && pens_[fill].erasable && !shown_alike) cells_.UsePen(fill);
        }
    }
    // The region stays set for the scrolls that follow, so it is preferred unless deleting lines
    // does the scroll for less.
    const bool lines_cheaper =
        bottom == term_.rows - 1 && !by_lines.empty() && by_lines.size() < by_region.size();
    if (!by_region.empty() && !lines_cheaper) {
        term_.out += by_region;
        term_.region = ScrollRegion{top, bottom};
        term_.region_dirty = top != 0 || bottom != term_.rows - 1;
        term_.cursor = by_region_cursor;
    } else {
        term_.out += by_lines;
        term_.cursor = CursorPosition{};
    }

    shadow_.Scroll(top, bottom, up,
                   term_.pen_known && pens_[term_.pen].erasable ? Shown{u' ', term_.pen} : Shown{});
    return true;
}

// The terminal's cursor goes to the BIOS cursor at the end of every frame, where that is shown.
void FrameWriter::UpdateCursor(const VirtualPc& pc) {
    const int row = pc.cursor_row - 1;
    const int col = pc.cursor_col - 1 - pan_;
    const bool on_screen = row >= 0 && row < std::min(ScreenRows(pc), term_.rows) && col >= 0 &&
                           col < VisibleColumns();
    const bool shown = on_screen && pc.CursorShown();
    if (shown) {
        cells_.MoveTo(row, col);
        if (!cursor_shown_known_ || !cursor_shown_) term_.out += caps_.cnorm;
        cursor_shown_known_ = true;
        cursor_shown_ = true;
    } else if (!caps_.civis.empty() && (!cursor_shown_known_ || cursor_shown_)) {
        term_.out += caps_.civis;
        cursor_shown_known_ = true;
        cursor_shown_ = false;
    }
}

}  // namespace selfdoc
