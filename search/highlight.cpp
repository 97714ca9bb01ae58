#include "search/highlight.h"

#include <string>

#include "console/screen.h"
#include "document/document_block.h"
#include "search/hidden_part.h"

namespace {

constexpr int kLastColumn = kScreenColumns;

// Walks a line from its start as the page renderer draws it, keeping each position's screen
// column, and tells which positions the find compared (not style codes, not hidden parts).
class LineWalk {
public:
    LineWalk(uint16_t start, uint16_t text_end) : pos_(start), text_end_(text_end), column_(Block().LeftMargin + 1) {
        Settle();
    }

    uint16_t Pos() const { return pos_; }
    int Column() const { return column_; }

    // Moves to the next position the find compared. The one it leaves is a character the
    // renderer draws: a TAB as 8 blanks, anything else in one column.
    void Next() {
        column_ += TextAt(pos_) == kTab ? kTabWidth : 1;
        ++pos_;
        Settle();
    }

private:
    // Passes over style codes and hidden parts. The renderer hides only the digits right after a
    // marker; digits that follow style codes after a marker it shows, and they take columns.
    void Settle() {
        while (pos_ <= text_end_) {
            const uint8_t c = TextAt(pos_);
            if (c == kLinkMarker) {
                const uint16_t end = SkipHiddenParts(pos_, text_end_);
                bool after_marker = false;
                for (uint16_t p = pos_; p < end; ++p) {
                    const uint8_t h = TextAt(p);
                    if (h == kLinkMarker) {
                        after_marker = true;
                    } else if (IsStyleCode(h)) {
                        after_marker = false;
                    } else if (!after_marker) {
                        ++column_;  // a digit the renderer shows
                    }
                }
                pos_ = end;
            } else if (IsStyleCode(c)) {
                ++pos_;
            } else {
                return;
            }
        }
    }

    uint16_t pos_;
    uint16_t text_end_;
    int column_;
};

}  // namespace

void HighlightFound(const ViewerState& state, uint16_t found_line, uint8_t row, uint8_t attr) {
    const uint16_t line_start = state.LineStart[found_line];
    // How many compared positions the line has up to the found text's last character: the found
    // text is the last FindLength of them.
    int compared = 0;
    for (LineWalk walk(line_start, state.TextEnd); walk.Pos() <= state.FoundPos; walk.Next()) ++compared;
    const int first = compared - state.FindLength;
    int index = 0;
    for (LineWalk walk(line_start, state.TextEnd); walk.Pos() <= state.FoundPos; walk.Next(), ++index) {
        // Drawn only where the page shows it: within the screen's columns, and not the byte at TextEnd,
        // which the renderer never draws.
        if (index < first || walk.Column() > kLastColumn || walk.Pos() >= state.TextEnd) continue;
        FastWrite(uint8_t(walk.Column()), row, attr, std::string(1, char(TextAt(walk.Pos()))));
    }
}
