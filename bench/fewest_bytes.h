// How few bytes could take an xterm from one screen to another: the yardstick the benchmark
// holds the reader's bytes against. A model of an ideal writer, not a proof: each row that
// differs costs the cheapest way there from where the last row left the cursor, the glyphs from
// its first to its last differing cell (or to an erase of a blank end), and the shortest
// rendition changes between them; the body may first be scrolled by any number of rows (its
// scroll region taken as set), and the cheapest of all is the figure. Blanks count as equal when
// they look the same (same background, no reverse or underline).
#pragma once

#include <vector>

#include "tests/e2e/pty_terminal.h"

namespace selfdoc {

using ScreenCells = std::vector<std::vector<ScreenCell>>;  // [row][column]

ScreenCells CaptureScreen(const PtyTerminal& terminal);

// From `before` with the cursor at (row, col) to `after`; rows body_top..body_bottom (0-based)
// are the region that may be scrolled, already set as the scroll region unless !region_set.
long FewestBytes(const ScreenCells& before, const ScreenCells& after, int row, int col,
                 int body_top, int body_bottom, bool region_set);

// The first frame, from the blank screen a program starts on (the alternate screen is blank in
// the default colours; clearing it in another background is one way), plus `mode_bytes` for
// the modes the program sets.
long FewestStartBytes(const ScreenCells& after, long mode_bytes);

}  // namespace selfdoc
