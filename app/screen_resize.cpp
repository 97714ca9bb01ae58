#include "app/screen_resize.h"

#include <algorithm>

#include "console/console.h"
#include "document/line_index.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"
#include "viewer/status_row.h"
#include "viewer/title_row.h"

namespace selfdoc {

void TakeNewScreenHeight(ViewerState& state) {
    // The line in the top body row stays on top. With no body rows before, the top line the
    // screen had when it lost its body is kept (nothing moves while there is no body).
    const int old_body_rows = BodyRows();
    const int last_line = std::max<int>(state.LineCount, 1);
    const int top_line =
        std::clamp(int(state.LastShownLine) - std::max(old_body_rows, 0) + 1, 1, last_line);
    CurrentAttr = NormalColour;
    ScreenRows = uint8_t(ApplyScreenResize());
    DrawTitleRow(state);
    ShowStatusBar();
    // Not a move up: rows past the end of the document are drawn blank.
    state.LastKey = 0;
    DrawPageFrom(state, top_line);
}

}  // namespace selfdoc
