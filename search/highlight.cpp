#include "search/highlight.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console/virtual_pc.h"
#include "document/document_block.h"
#include "document/page_layout.h"

namespace selfdoc {

namespace {

constexpr int kLastColumn = kScreenColumns;

// A position of the found line that the find compared, and the columns where the page drew it.
struct Compared {
    uint16_t pos;
    int column;
    int columns;
};

// The positions of the line up to `last` that the find compared (not style codes, not the hidden
// parts of links), each with its page column, walking the line by the page's own rule.
std::vector<Compared> ComparedPositions(uint16_t line_start, uint16_t last, uint16_t text_end) {
    std::vector<Compared> compared;
    int column = Block().LeftMargin + 1;
    long page_pos = line_start;  // the next position the page walk reaches
    for (long p = line_start; p <= last;) {
        if (TextAt(p) == kLinkMarker) {
            p = SkipHiddenParts(uint16_t(p), text_end);
            continue;
        }
        if (IsStyleCode(TextAt(p))) {
            ++p;
            continue;
        }
        // The page's column of p: the columns of every step before it.
        while (page_pos < p) {
            const PageStep step = PageStepAt(page_pos, kTextAreaSize - 1);
            column += step.columns;
            page_pos = step.next;
        }
        // A position the page hides (within a link target) is compared but not drawn.
        if (page_pos == p) {
            const PageStep step = PageStepAt(p, kTextAreaSize - 1);
            compared.push_back(Compared{uint16_t(p), column, step.columns});
        }
        ++p;
    }
    return compared;
}

}  // namespace

void HighlightFound(const ViewerState& state, uint16_t found_line, uint8_t row, uint8_t attr) {
    const std::vector<Compared> compared =
        ComparedPositions(state.LineStart[found_line], state.FoundPos, state.TextEnd);
    // The found text is the last FindLength compared positions.
    const size_t first =
        compared.size() > state.FindLength ? compared.size() - state.FindLength : 0;
    for (size_t i = first; i < compared.size(); ++i) {
        const Compared& c = compared[i];
        // Drawn only where the page shows it: within the screen's columns, and not the byte at
        // TextEnd, which the renderer never draws.
        if (c.column > kLastColumn || c.pos >= state.TextEnd) continue;
        // The cells keep what the page put there (a tab's blanks, not the tab byte's glyph);
        // only their colour changes.
        const int end = std::min(c.column + c.columns, kLastColumn + 1);
        const VirtualPc& pc = Machine();
        std::string cells;
        for (int column = c.column; column < end; ++column) {
            const size_t index = size_t(row - 1) * kScreenColumns + size_t(column - 1);
            if (index < pc.video.size()) cells += char(pc.video[index].ch);
        }
        FastWrite(uint8_t(c.column), row, attr, cells);
    }
}

}  // namespace selfdoc
