/*
 * Finds the shortest byte string that takes the terminal's cursor to a cell, counting rows and
 * columns from 0. The absolute address is the baseline; when the current position is known, a row
 * move followed by a column move competes with it, each being the shortest of its own candidates.
 * Nothing is sent or remembered here: the caller sends the result, tracks the new position, and
 * must pass the scroll region the terminal really has.
 */
#include "console/terminal/cursor_motion.h"

namespace {

// Repeating a one-step move is only worth it for a few steps.
constexpr int kMaxRepeats = 8;

std::string Repeat(const std::string& step, int n) {
    // The empty result means "no such move", which callers test before offering it: 8 steps are
    // built, 9 are refused.
    if (step.empty() || n > kMaxRepeats) return "";
    std::string out;
    for (int i = 0; i < n; ++i) out += step;
    return out;
}

// Keeps the shorter of `best` and `candidate`; an empty candidate means "not possible" unless
// `possible` says otherwise.
void Consider(std::string& best, bool& found, const std::string& candidate, bool possible) {
    if (!possible) return;
    // Strictly shorter, so on a tie the candidate offered first stays.
    if (!found || candidate.size() < best.size()) {
        best = candidate;
        found = true;
    }
}

// 0 above the region, 1 inside it, 2 below it.
int Zone(const ScrollRegion& region, int row) { return row < region.top ? 0 : row <= region.bottom ? 1 : 2; }

// Bytes to go from column `from` to column `to` on the same row; false when there is no way.
bool HorizontalMove(const TerminalCaps& caps, int from, int to, std::string& best) {
    bool found = false;
    if (from == to) {
        best.clear();
        return true;
    }
    Consider(best, found, ExpandCap(caps.hpa, to), !caps.hpa.empty());
    if (to > from) {
        Consider(best, found, ExpandCap(caps.cuf, to - from), !caps.cuf.empty());
        const std::string steps = Repeat(caps.cuf1, to - from);
        Consider(best, found, steps, !steps.empty());
    } else {
        Consider(best, found, ExpandCap(caps.cub, from - to), !caps.cub.empty());
        const std::string steps = Repeat(caps.cub1, from - to);
        Consider(best, found, steps, !steps.empty());
    }
    // A carriage return makes the starting column irrelevant: from column 70 to 2, 68 single steps
    // left are refused, but a return and two steps right still compete.
    if (!caps.cr.empty()) {
        if (to == 0) {
            Consider(best, found, caps.cr, true);
        } else {
            Consider(best, found, caps.cr + ExpandCap(caps.cuf, to), !caps.cuf.empty());
            const std::string steps = Repeat(caps.cuf1, to);
            Consider(best, found, caps.cr + steps, !steps.empty());
        }
    }
    return found;
}

bool VerticalMove(const TerminalCaps& caps, const ScrollRegion& region, int from, int to, std::string& best) {
    bool found = false;
    if (from == to) {
        best.clear();
        return true;
    }
    Consider(best, found, ExpandCap(caps.vpa, to), !caps.vpa.empty());
    // Relative moves can stop at a region margin, so they are offered only within one zone. With
    // region 5..10, going from row 3 to 7 leaves only the absolute row move.
    if (Zone(region, from) == Zone(region, to)) {
        if (to > from) {
            Consider(best, found, ExpandCap(caps.cud, to - from), !caps.cud.empty());
            const std::string steps = Repeat(caps.cud1, to - from);
            Consider(best, found, steps, !steps.empty());
        } else {
            Consider(best, found, ExpandCap(caps.cuu, from - to), !caps.cuu.empty());
            const std::string steps = Repeat(caps.cuu1, from - to);
            Consider(best, found, steps, !steps.empty());
        }
    }
    return found;
}

}  // namespace

std::string CheapestMove(const TerminalCaps& caps, const ScrollRegion& region, const CursorPosition& from,
                         int row, int col) {
    if (from.known && from.row == row && from.col == col) return "";
    std::string best = ExpandCap(caps.cup, row, col);
    if (row == 0 && col == 0 && !caps.home.empty() && caps.home.size() < best.size()) best = caps.home;
    // Relative moves need a starting point, so an unknown position leaves only the absolute ones.
    if (!from.known) return best;
    std::string vertical, horizontal;
    // Both halves must be possible, and together shorter than the absolute move, which wins ties.
    if (VerticalMove(caps, region, from.row, row, vertical) && HorizontalMove(caps, from.col, col, horizontal) &&
        vertical.size() + horizontal.size() < best.size()) {
        best = vertical + horizontal;
    }
    return best;
}
