#include "bench/fewest_bytes.h"

#include <algorithm>

namespace selfdoc {

namespace {

char32_t GlyphOf(const ScreenCell& c) {
    return c.glyph == 0 || c.glyph == char32_t(-1) ? U' ' : c.glyph;
}
bool BlankLook(const ScreenCell& c) { return GlyphOf(c) == U' ' && !c.reverse && !c.underline; }
bool SameBackground(const ScreenCell& a, const ScreenCell& b) {
    return a.bg == b.bg && a.bg_rgb == b.bg_rgb;
}
bool SamePen(const ScreenCell& a, const ScreenCell& b) {
    return a.fg == b.fg && a.fg_rgb == b.fg_rgb && SameBackground(a, b) && a.bold == b.bold &&
           a.blink == b.blink && a.reverse == b.reverse && a.underline == b.underline;
}
bool Same(const ScreenCell& a, const ScreenCell& b) {
    if (GlyphOf(a) != GlyphOf(b)) return false;
    return SamePen(a, b) || (BlankLook(a) && BlankLook(b) && SameBackground(a, b));
}

long Utf8Length(char32_t ch) { return ch < 0x80 ? 1 : ch < 0x800 ? 2 : ch < 0x10000 ? 3 : 4; }
long Digits(long n) { return n >= 100 ? 3 : n >= 10 ? 2 : 1; }

// A colour parameter of a rendition sequence: 3x/9x/38;5;n (base 30) or 4x/10x/48;5;n.
long ColourParameter(int index, long rgb, bool background) {
    if (rgb >= 0) return 7 + Digits(rgb >> 16) + Digits((rgb >> 8) & 0xFF) + Digits(rgb & 0xFF);
    if (index < 0 || index < 8) return 2;
    if (index < 16) return background ? 3 : 2;
    return 5 + Digits(index);
}

struct State {
    bool cursor_known = false;
    int row = 0, col = 0;
    bool pen_known = false;
    ScreenCell pen;
    long bytes = 0;
};

// The shortest rendition sequence from the state's pen to `to`'s; for a blank only the
// background (and no reverse or underline) matters.
long RenditionBytes(State& s, const ScreenCell& to, bool blank) {
    if (s.pen_known && (blank ? SameBackground(s.pen, to) && !s.pen.reverse && !s.pen.underline
                              : SamePen(s.pen, to)))
        return 0;
    ScreenCell from = s.pen_known ? s.pen : ScreenCell{};
    long parameters = 0, count = 0;
    const auto add = [&](long length) {
        parameters += length;
        ++count;
    };
    if (!s.pen_known) add(0);  // a reset
    if (!blank && (from.fg != to.fg || from.fg_rgb != to.fg_rgb))
        add(ColourParameter(to.fg, to.fg_rgb, false));
    if (!SameBackground(from, to)) add(ColourParameter(to.bg, to.bg_rgb, true));
    if (!blank && from.bold != to.bold) add(to.bold ? 1 : 2);
    if (!blank && from.blink != to.blink) add(to.blink ? 1 : 2);
    if (from.reverse != to.reverse) add(to.reverse ? 1 : 2);
    if (from.underline != to.underline) add(to.underline ? 1 : 2);
    ScreenCell pen = to;
    if (blank) {
        pen = from;
        pen.bg = to.bg;
        pen.bg_rgb = to.bg_rgb;
        pen.reverse = pen.underline = false;
    }
    s.pen = pen;
    s.pen_known = true;
    return count == 0 ? 0 : 3 + parameters + (count - 1);
}

long HorizontalBytes(int from, int to) {
    if (from == to) return 0;
    if (to == 0) return 1;                   // carriage return
    if (to == from - 1) return 1;            // backspace
    return 3 + Digits(std::abs(to - from));  // forward or back n (column addressing is no shorter)
}

long MoveBytes(const State& s, int row, int col) {
    long best = 4 + Digits(row + 1) + Digits(col + 1);  // cursor addressing
    if (!s.cursor_known) return best;
    if (s.row == row) return std::min(best, HorizontalBytes(s.col, col));
    const long vertical = row == s.row + 1 ? 1 : 3 + Digits(std::abs(row - s.row));
    return std::min(best, vertical + HorizontalBytes(s.col, col));
}

// Writes the cells of `row` from `first` to `last` that `differs` names: the cells between two of
// them are written again where that is cheaper than moving over them, and a run of blanks of one
// background is erased as characters ("\E[nX", the cursor staying put) where that is cheaper
// than writing it.
template <typename Differs>
void Write(State& s, const std::vector<ScreenCell>& row, int r, int first, int last,
           const Differs& differs) {
    const auto put = [&](State& state, int c) {
        const ScreenCell& cell = row[size_t(c)];
        state.bytes += RenditionBytes(state, cell, BlankLook(cell)) + Utf8Length(GlyphOf(cell));
        state.col = c + 1;
        if (state.col >= int(row.size())) state.cursor_known = false;
    };
    const auto reach = [&](State& state, int c) {
        if (state.cursor_known && state.row == r && state.col == c) return;
        State moved = state;
        moved.bytes += MoveBytes(state, r, c);
        moved.cursor_known = true;
        moved.row = r;
        moved.col = c;
        if (state.cursor_known && state.row == r && state.col < c) {
            State bridged = state;
            for (int g = state.col; g < c; ++g) put(bridged, g);
            if (bridged.bytes <= moved.bytes) moved = bridged;
        }
        state = moved;
    };
    for (int c = first; c <= last; ++c) {
        if (!differs(c)) continue;
        if (BlankLook(row[size_t(c)])) {
            int end = c;
            while (end <= last && BlankLook(row[size_t(end)]) &&
                   SameBackground(row[size_t(end)], row[size_t(c)]))
                ++end;
            State written = s;
            for (int g = c; g < end; ++g) {
                if (!differs(g)) continue;
                reach(written, g);
                put(written, g);
            }
            State erased = s;
            reach(erased, c);
            erased.bytes += RenditionBytes(erased, row[size_t(c)], true) + 3 + Digits(end - c);
            // Where the next cell is written from: past the run, or at its start after the erase.
            if (end <= last && erased.bytes + HorizontalBytes(c, end) <
                                   written.bytes + HorizontalBytes(written.col, end)) {
                s = erased;
            } else if (end > last && erased.bytes < written.bytes) {
                s = erased;
            } else {
                s = written;
            }
            c = end - 1;
            continue;
        }
        reach(s, c);
        put(s, c);
    }
}

// Draws `after` over `shown`.
void DrawRow(State& s, const std::vector<ScreenCell>& after, const std::vector<ScreenCell>& shown,
             int r) {
    const int columns = int(after.size());
    const auto differs = [&](int c) { return !Same(after[size_t(c)], shown[size_t(c)]); };
    int first = 0;
    while (first < columns && !differs(first)) ++first;
    if (first == columns) return;
    int last = columns - 1;
    while (!differs(last)) --last;

    State written = s;
    Write(written, after, r, first, last, differs);
    // Or the cells up to a blank end, and an erase of the end.
    int tail = columns;
    while (tail > 0 && BlankLook(after[size_t(tail - 1)]) &&
           SameBackground(after[size_t(tail - 1)], after.back()))
        --tail;
    if (tail <= last && BlankLook(after.back())) {
        State erased = s;
        if (first < tail) Write(erased, after, r, first, tail - 1, differs);
        int erase_from = std::max(first, tail);
        while (!differs(erase_from)) ++erase_from;
        erased.bytes +=
            MoveBytes(erased, r, erase_from) + RenditionBytes(erased, after.back(), true) + 3;
        erased.cursor_known = true;
        erased.row = r;
        erased.col = erase_from;
        if (erased.bytes < written.bytes) written = erased;
    }
    s = written;
}

// A scroll by `shift` rows first (0: none): the rows it brings in are blank in the background
// of the pen at that time.
long Draw(State s, const ScreenCells& shown, const ScreenCells& after, int top, int bottom,
          int shift) {
    ScreenCell fill;
    fill.glyph = U' ';
    if (s.pen_known) {
        fill.bg = s.pen.bg;
        fill.bg_rgb = s.pen.bg_rgb;
    }
    const std::vector<ScreenCell> blank_row(after.front().size(), fill);
    for (int r = 0; r < int(after.size()); ++r) {
        const bool in_body = shift != 0 && r >= top && r <= bottom;
        const int from = r + shift;
        DrawRow(s, after[size_t(r)],
                !in_body                        ? shown[size_t(r)]
                : from >= top && from <= bottom ? shown[size_t(from)]
                                                : blank_row,
                r);
    }
    return s.bytes;
}

}  // namespace

ScreenCells CaptureScreen(const PtyTerminal& terminal) {
    ScreenCells screen(size_t(terminal.Rows()),
                       std::vector<ScreenCell>(size_t(terminal.Columns())));
    for (int r = 0; r < terminal.Rows(); ++r)
        for (int c = 0; c < terminal.Columns(); ++c)
            screen[size_t(r)][size_t(c)] = terminal.Cell(r, c);
    return screen;
}

long FewestBytes(const ScreenCells& before, const ScreenCells& after, int row, int col,
                 int body_top, int body_bottom, bool region_set) {
    // The cursor where it was; the pen that of the cell written last before it.
    State start;
    start.cursor_known = true;
    start.row = row;
    start.col = col;
    if (col > 0) {
        start.pen_known = true;
        start.pen = before[size_t(row)][size_t(col - 1)];
    }
    long best = Draw(start, before, after, body_top, body_bottom, 0);
    const int height = body_bottom - body_top + 1;
    for (int shift = -(height - 1); shift <= height - 1; ++shift) {
        if (shift == 0) continue;
        // A line feed on the region's bottom row or a reverse one on its top, or "\E[nS" / "\E[nT";
        // before it, the pen may take the background the first new row ends in.
        const int edge = shift > 0 ? body_bottom : body_top;
        const ScreenCell& wanted = after[size_t(shift > 0 ? body_bottom : body_top)].back();
        for (bool change_pen : {false, true}) {
            State s = start;
            if (change_pen) s.bytes += RenditionBytes(s, wanted, true);
            if (!region_set) {
                s.bytes += 4 + Digits(body_top + 1) +
                           Digits(body_bottom + 1);  // "\E[t;br", which moves the cursor
                s.cursor_known = false;
            }
            s.bytes +=
                MoveBytes(s, edge, 0) + (std::abs(shift) == 1 ? 1 : 3 + Digits(std::abs(shift)));
            s.cursor_known = true;
            s.row = edge;
            s.col = 0;
            best = std::min(best, Draw(s, before, after, body_top, body_bottom, shift));
        }
    }
    return best;
}

long FewestStartBytes(const ScreenCells& after, long mode_bytes) {
    const size_t rows = after.size(), columns = after.front().size();
    ScreenCell blank;
    blank.glyph = U' ';
    const State start;  // nothing known
    long best =
        Draw(start, ScreenCells(rows, std::vector<ScreenCell>(columns, blank)), after, 0, 0, 0);
    // Cleared in the background most blanks have: the pen, then erasing the whole screen.
    std::vector<std::pair<ScreenCell, long>> backgrounds;
    for (const auto& row : after) {
        for (const ScreenCell& cell : row) {
            if (!BlankLook(cell)) continue;
            auto it = std::find_if(backgrounds.begin(), backgrounds.end(),
                                   [&](const auto& b) { return SameBackground(b.first, cell); });
            if (it == backgrounds.end()) {
                backgrounds.push_back({cell, 1});
            } else {
                ++it->second;
            }
        }
    }
    if (!backgrounds.empty()) {
        const auto most =
            std::max_element(backgrounds.begin(), backgrounds.end(),
                             [](const auto& a, const auto& b) { return a.second < b.second; });
        State s;
        ScreenCell fill = blank;
        fill.bg = most->first.bg;
        fill.bg_rgb = most->first.bg_rgb;
        s.bytes = RenditionBytes(s, fill, true) + 4;  // "\E[2J"
        best = std::min(best, Draw(s, ScreenCells(rows, std::vector<ScreenCell>(columns, fill)),
                                   after, 0, 0, 0));
    }
    return best + mode_bytes;
}

}  // namespace selfdoc
