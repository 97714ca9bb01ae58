/*
 * Picks the shortest byte string that takes the cursor to a target cell by measuring candidates
 * before any is written. PlanMove starts with full addressing as the cost to beat and gives it up
 * only for something strictly shorter: homing, or a row move followed by a column move.
 * VerticalMove and HorizontalMove offer their candidates to a Move, which keeps the shortest.
 * Appending and measuring both go through PlanMove, so they agree on the choice. The position and
 * region are only read here, so recording where the cursor ends up is left to the caller.
 */
#include "hosts/terminal/cursor_motion.h"

#include <algorithm>

namespace selfdoc {

namespace {

// Repeating a one-step move is only worth it for a few steps.
constexpr int kMaxRepeats = 8;

// A way of moving: up to two parts, each a template with a parameter or a repeated step.
struct Part {
    // Both pointers refer to strings owned by the MotionCaps, so a Part must not outlive it. At
    // most one is set; with neither, the part has length 0 and appends nothing.
    const CapTemplate* cap = nullptr;
    int param = 0;
    const std::string* step = nullptr;
    int repeats = 0;
    size_t length = 0;

    static Part Cap(const CapTemplate& c, int p) {
        Part part;
        part.cap = &c;
        part.param = p;
        part.length = c.Length(p);
        return part;
    }
    static Part Steps(const std::string& s, int n) {
        Part part;
        part.step = &s;
        part.repeats = n;
        part.length = s.size() * size_t(n);
        return part;
    }
    void Append(std::string& out) const {
        if (cap) {
            cap->Append(out, param);
        } else if (step) {
            for (int i = 0; i < repeats; ++i) out += *step;
        }
    }
};

// `found` tells "no way to get there" from "nothing to send", as both have length 0.
struct Move {
    bool found = false;
    Part first, second;
    size_t Length() const { return first.length + second.length; }
    // A tie keeps the earlier candidate, so the order of the calls decides between equals.
    void Consider(const Part& a, const Part& b = Part{}) {
        if (!found || a.length + b.length < Length()) {
            first = a;
            second = b;
            found = true;
        }
    }
};

// Relative moves stop at a margin they meet from inside the region (and a line feed scrolls
// there); one they meet from outside is passed.
bool RelativeMovePossible(const ScrollRegion& region, int from, int to) {
    // With a region of rows 5 to 10, going from 7 or 12 up to 3 is refused, as both would meet row
    // 5 from inside; going from 3 down to 7 is allowed.
    if (to < from) return !(from >= region.top && to < region.top);
    return !(from <= region.bottom && to > region.bottom);
}

// From column `from` to column `to` on the same row.
Move HorizontalMove(const MotionCaps& caps, int from, int to) {
    Move best;
    // Staying in the column is a success that costs no bytes; without `found`, PlanMove would
    // reject a purely vertical move.
    if (from == to) {
        best.found = true;
        return best;
    }
    if (!caps.hpa.empty()) best.Consider(Part::Cap(caps.hpa, to));
    if (to > from) {
        if (!caps.cuf.empty()) best.Consider(Part::Cap(caps.cuf, to - from));
        if (!caps.cuf1.empty() && to - from <= kMaxRepeats)
            best.Consider(Part::Steps(caps.cuf1, to - from));
    } else {
        if (!caps.cub.empty()) best.Consider(Part::Cap(caps.cub, from - to));
        if (!caps.cub1.empty() && from - to <= kMaxRepeats)
            best.Consider(Part::Steps(caps.cub1, from - to));
    }
    // After a carriage return the distance forward is `to` itself, wherever the cursor was. From
    // column 70 to 3, with one-byte strings for both, that is 1 + 3 = 4 bytes, while 67 steps back
    // exceed the repeat limit.
    if (!caps.cr.empty()) {
        const Part cr = Part::Steps(caps.cr, 1);
        // Column 0 needs no second part, and a forward move by 0 must not be sent: many terminals
        // take it as 1.
        if (to == 0) {
            best.Consider(cr);
        } else {
            if (!caps.cuf.empty()) best.Consider(cr, Part::Cap(caps.cuf, to));
            if (!caps.cuf1.empty() && to <= kMaxRepeats)
                best.Consider(cr, Part::Steps(caps.cuf1, to));
        }
    }
    return best;
}

Move VerticalMove(const MotionCaps& caps, const ScrollRegion& region, int from, int to) {
    Move best;
    if (from == to) {
        best.found = true;
        return best;
    }
    // Row addressing does not depend on the starting row, so it is offered even where a margin
    // rules out relative moves.
    if (!caps.vpa.empty()) best.Consider(Part::Cap(caps.vpa, to));
    if (RelativeMovePossible(region, from, to)) {
        if (to > from) {
            if (!caps.cud.empty()) best.Consider(Part::Cap(caps.cud, to - from));
            if (!caps.cud1.empty() && to - from <= kMaxRepeats)
                best.Consider(Part::Steps(caps.cud1, to - from));
        } else {
            if (!caps.cuu.empty()) best.Consider(Part::Cap(caps.cuu, from - to));
            if (!caps.cuu1.empty() && from - to <= kMaxRepeats)
                best.Consider(Part::Steps(caps.cuu1, from - to));
        }
    }
    return best;
}

// The cheapest way, as up to four parts (a vertical and a horizontal move of two parts each),
// or addressing alone.
struct Plan {
    bool addressed = true;
    bool home = false;
    Move vertical, horizontal;
    size_t length = 0;
};

Plan PlanMove(const MotionCaps& caps, const ScrollRegion& region, const CursorPosition& from,
              int row, int col) {
    Plan plan;
    // Both moves stay empty and the length 0, so nothing is appended.
    if (from.known && from.row == row && from.col == col) {
        plan.addressed = false;
        return plan;
    }
    plan.length = caps.cup.Length(row, col);
    if (row == 0 && col == 0 && !caps.home.empty() && caps.home.size() < plan.length) {
        plan.home = true;
        plan.length = caps.home.size();
    }
    if (!from.known) {
        // Row addressing, then column addressing or a carriage return, needs no known position.
        if (caps.vpa.empty() || (col == 0 ? caps.cr.empty() : caps.hpa.empty())) return plan;
        Move vertical, horizontal;
        vertical.Consider(Part::Cap(caps.vpa, row));
        horizontal.Consider(col == 0 ? Part::Steps(caps.cr, 1) : Part::Cap(caps.hpa, col));
        if (vertical.Length() + horizontal.Length() < plan.length) {
            plan.addressed = false;
            plan.home = false;
            plan.vertical = vertical;
            plan.horizontal = horizontal;
            plan.length = vertical.Length() + horizontal.Length();
        }
        return plan;
    }
    const Move vertical = VerticalMove(caps, region, from.row, row);
    // The row move alone already costs as much as the best plan, and a column move can only add to
    // it.
    if (!vertical.found || vertical.Length() >= plan.length) return plan;
    const Move horizontal = HorizontalMove(caps, from.col, col);
    // A column move that was not found has length 0 and would otherwise pass for a free one.
    if (horizontal.found && vertical.Length() + horizontal.Length() < plan.length) {
        plan.addressed = false;
        // AppendCheapestMove tests `home` before `addressed`, so an earlier choice of homing has
        // to be withdrawn.
        plan.home = false;
        plan.vertical = vertical;
        plan.horizontal = horizontal;
        plan.length = vertical.Length() + horizontal.Length();
    }
    return plan;
}

}  // namespace

MotionCaps::MotionCaps(const TerminalCaps& caps)
    : cup(caps.cup),
      hpa(caps.hpa),
      vpa(caps.vpa),
      cuf(caps.cuf),
      cub(caps.cub),
      cuu(caps.cuu),
      cud(caps.cud),
      home(caps.home),
      cr(caps.cr),
      cuf1(caps.cuf1),
      cub1(caps.cub1),
      cuu1(caps.cuu1),
      cud1(caps.cud1) {
    shortest_column_move = cup.Length(0, 0);
    // Absent strings are skipped, or their size of 0 would become the minimum. The purely vertical
    // ones are left out because they do not change the column.
    for (const std::string* step : {&home, &cr, &cuf1, &cub1}) {
        if (!step->empty()) shortest_column_move = std::min(shortest_column_move, step->size());
    }
    for (const CapTemplate* cap : {&hpa, &cuf, &cub}) {
        if (!cap->empty()) shortest_column_move = std::min(shortest_column_move, cap->Length(0));
    }
}

void AppendCheapestMove(std::string& out, const MotionCaps& caps, const ScrollRegion& region,
                        const CursorPosition& from, int row, int col) {
    const Plan plan = PlanMove(caps, region, from, row, col);
    if (plan.home) {
        out += caps.home;
    } else if (plan.addressed) {
        caps.cup.Append(out, row, col);
    } else {
        plan.vertical.first.Append(out);
        plan.vertical.second.Append(out);
        // The order of the parts matters: a carriage return comes first, and the forward move
        // after it counts from column 0.
        plan.horizontal.first.Append(out);
        plan.horizontal.second.Append(out);
    }
}

size_t CheapestMoveLength(const MotionCaps& caps, const ScrollRegion& region,
                          const CursorPosition& from, int row, int col) {
    // The result is 0 only when the cursor is known to be at the target or the chosen strings are
    // themselves empty.
    return PlanMove(caps, region, from, row, col).length;
}

}  // namespace selfdoc
