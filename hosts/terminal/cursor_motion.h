// The shortest bytes that move the terminal's cursor: absolute addressing, or relative moves
// from a known position (forward, back, up, down, carriage return, row or column addressing).
#pragma once

#include <string>

#include "hosts/terminal/cap_template.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

// Where the terminal's cursor is, 0-based; unknown after anything whose effect on it is not
// certain (writing the last column, setting the scroll region, a resize).
struct CursorPosition {
    bool known = false;
    int row = 0;
    int col = 0;
};

// The scroll region, 0-based inclusive rows. Moving up or down relative to the cursor from inside
// the region stops at its margin (or scrolls, for a line feed), so relative vertical moves never
// leave the region; they may enter it from outside.
struct ScrollRegion {
    int top = 0;
    int bottom = 0;
};

// The motion strings of one terminal, made ready once.
struct MotionCaps {
    explicit MotionCaps(const TerminalCaps& caps);
    CapTemplate cup, hpa, vpa, cuf, cub, cuu, cud;
    std::string home, cr, cuf1, cub1, cuu1, cud1;
    // No move to another column of the same row is shorter than this.
    size_t shortest_column_move = 0;
};

// Appends the move to `out`.
void AppendCheapestMove(std::string& out, const MotionCaps& caps, const ScrollRegion& region,
                        const CursorPosition& from, int row, int col);
// The number of bytes AppendCheapestMove would append.
size_t CheapestMoveLength(const MotionCaps& caps, const ScrollRegion& region,
                          const CursorPosition& from, int row, int col);

}  // namespace selfdoc
