#include "hosts/terminal/scroll_sequences.h"

#include <cstdlib>
#include <utility>

namespace selfdoc {

namespace {

// n repetitions of `step`, or the parameterised form when that is shorter; empty when neither
// exists.
std::string StepsOrParam(const std::string& step, const CapTemplate& param, int n) {
    std::string best;
    if (!step.empty()) {
        for (int i = 0; i < n; ++i) best += step;
    }
    if (!param.empty()) {
        std::string p = param(n);
        if (best.empty() || p.size() < best.size()) best = std::move(p);
    }
    return best;
}

}  // namespace

ScrollSequences::ScrollSequences(const TerminalCaps& caps, const MotionCaps& motion)
    : caps_(caps),
      motion_(motion),
      csr_(caps.csr),
      indn_(caps.indn),
      rin_(caps.rin),
      dl_(caps.dl),
      il_(caps.il) {}

// Through the scroll region: set it to the rows (it stays set for the next scroll), then a line
// feed on its bottom row or a reverse line feed on its top row. Setting the region moves the
// cursor home on many terminals, so the position is unknown after it.
std::string ScrollSequences::ByRegion(const TerminalState& term, int top, int bottom, int up,
                                      CursorPosition& cursor) const {
    const int n = std::abs(up);
    const std::string& step = up > 0 ? caps_.ind : caps_.ri;
    const CapTemplate& param = up > 0 ? indn_ : rin_;
    if (csr_.empty()) return "";
    const std::string scroll = StepsOrParam(step, param, n);
    if (scroll.empty()) return "";
    std::string out;
    const ScrollRegion region{top, bottom};
    cursor = term.cursor;
    if (term.region.top != top || term.region.bottom != bottom) {
        csr_.Append(out, top, bottom);
        cursor = CursorPosition{};
    }
    const int row = up > 0 ? bottom : top;
    const int col = cursor.known && cursor.row == row ? cursor.col : 0;
    AppendCheapestMove(out, motion_, region, cursor, row, col);
    out += scroll;
    // A line feed or reverse line feed at the margin leaves the cursor where it was; what the
    // parameterised forms do with it varies.
    cursor = step.empty() || scroll.size() != step.size() * size_t(n)
                 ? CursorPosition{}
                 : CursorPosition{true, row, col};
    return out;
}

// Without a scroll region: delete lines at the top and insert them at the bottom (or the other
// way round). Only while the region is the full screen, so the lines below `bottom` stay put.
std::string ScrollSequences::ByLines(const TerminalState& term, int top, int bottom, int up) const {
    if (term.region.top != 0 || term.region.bottom != term.rows - 1) return "";
    const int n = std::abs(up);
    const std::string remove = StepsOrParam(caps_.dl1, dl_, n);
    const std::string insert = StepsOrParam(caps_.il1, il_, n);
    const bool to_last_row = bottom == term.rows - 1;
    if (remove.empty() && (up > 0 || !to_last_row)) return "";
    if (insert.empty() && (up < 0 || !to_last_row)) return "";
    const ScrollRegion full{0, term.rows - 1};
    std::string out;
    if (up > 0) {
        AppendCheapestMove(out, motion_, full, term.cursor, top, 0);
        out += remove;
        if (!to_last_row) {
            motion_.cup.Append(out, bottom - n + 1, 0);
            out += insert;
        }
    } else {
        if (!to_last_row) {
            AppendCheapestMove(out, motion_, full, term.cursor, bottom - n + 1, 0);
            out += remove;
            motion_.cup.Append(out, top, 0);
            out += insert;
        } else {
            AppendCheapestMove(out, motion_, full, term.cursor, top, 0);
            out += insert;
        }
    }
    return out;
}

}  // namespace selfdoc
