// What the frame writer's parts know of the terminal they send bytes to.
#pragma once

#include <algorithm>
#include <string>

#include "hosts/terminal/cursor_motion.h"
#include "hosts/terminal/pen_table.h"
#include "console/virtual_pc.h"

namespace selfdoc {

// What the terminal is known to be in, and the bytes of the frame being made.
struct TerminalState {
    int columns = 1;  // the terminal's size
    int rows = 1;
    CursorPosition cursor;
    ScrollRegion region;
    bool region_dirty = false;  // the scroll region may not be the full screen
    bool pen_known = false;
    PenId pen = 0;
    std::string out;

    // The columns of the terminal that the virtual screen reaches.
    int VisibleColumns() const { return std::min(columns, kScreenColumns); }
};

}  // namespace selfdoc
