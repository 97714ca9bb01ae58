#include "viewer/page_renderer.h"

#include <algorithm>
#include <cstring>

#include "console/console.h"
#include "console/screen.h"
#include "document/document_block.h"
#include "document/page_layout.h"
#include "document/style_codes.h"
#include "viewer/key_codes.h"
#include "viewer/screen_values.h"

namespace selfdoc {

namespace {

constexpr int kLastColumn = kScreenColumns;

}  // namespace

void DrawLine(ViewerState& state, uint8_t row) {
    state.DrawColumn = 1;
    // Only the top row starts in the normal colour; below it the colour runs on from the row
    // above, so a style switched on and not off colours the following rows too.
    if (row == kTopBodyRow) CurrentAttr = NormalColour;
    const auto blanks = [&](int count) {
        int n = std::min(count, kLastColumn + 1 - int(state.DrawColumn));
        if (n > 0) FastWrite(uint8_t(state.DrawColumn), row, CurrentAttr, FillStr(' ', uint8_t(n)));
    };
    // A row past the end of the document is blank. Up is the exception: it draws the line above
    // the old top into row 2 while LastShownLine counts towards the new bottom row (LineUp), so
    // LastShownLine + 1 is not the number of the line drawn. The renderer tells this from the
    // command key in LastKey: the letter H, also 72, draws nothing, and a resize clears the key
    // before it redraws.
    if (state.LastShownLine + 1 > state.LineCount && state.LastKey != key_code::kUp) {
        blanks(kLastColumn);
        ++state.LastShownLine;
        return;
    }
    blanks(Block().LeftMargin);
    state.DrawColumn += Block().LeftMargin;
    // Characters side by side in one attribute go to the screen in one write.
    char run[kLastColumn];
    size_t run_length = 0;
    uint8_t run_column = 0;
    const auto flush = [&] {
        if (run_length > 0)
            FastWrite(run_column, row, CurrentAttr, std::string_view(run, run_length));
        run_length = 0;
    };
    // Plain characters, most of a page, are taken straight from the text area; tabs, links
    // and style codes go through the page layout rule.
    const DocumentBlock& block = Block();
    while (state.TextPos < state.TextEnd && state.DrawColumn <= kLastColumn) {
        const uint8_t c = state.TextPos >= 1 ? block.TextArea[state.TextPos - 1] : uint8_t(' ');
        if (c == kCarriageReturn) break;
        if (ShowsAsItself(c, block.StyleCodes)) {
            if (run_length == 0) run_column = uint8_t(state.DrawColumn);
            run[run_length++] = char(c);
            ++state.TextPos;
            ++state.DrawColumn;
            continue;
        }
        const PageStep step = PageStepAt(state.TextPos, kTextAreaSize - 1);
        switch (step.item) {
            case PageItem::Tab:
                flush();
                blanks(step.columns);
                break;
            case PageItem::LinkTarget: break;
            case PageItem::StyleCode:
                flush();
                CurrentAttr = SwitchesStyleOn(c) ? HighlightColour : NormalColour;
                break;
            case PageItem::Character:
                if (run_length == 0) run_column = uint8_t(state.DrawColumn);
                run[run_length++] = char(c);
                break;
        }
        state.TextPos = uint16_t(step.next);
        state.DrawColumn = uint16_t(state.DrawColumn + step.columns);
    }
    flush();
    if (state.DrawColumn <= kLastColumn) blanks(kLastColumn + 1 - state.DrawColumn);
    // The rest of a line cut at the last column (a position before the text reads as a blank).
    if (state.TextPos < 1 && state.TextPos < state.TextEnd) state.TextPos = 1;
    if (state.TextPos < state.TextEnd) {
        const uint8_t* const from = block.TextArea + state.TextPos - 1;
        const void* cr = std::memchr(from, kCarriageReturn, size_t(state.TextEnd - state.TextPos));
        state.TextPos =
            cr ? uint16_t(state.TextPos + (static_cast<const uint8_t*>(cr) - from)) : state.TextEnd;
    }
    ++state.TextPos;
    ++state.LastShownLine;
}

void DrawPage(ViewerState& state) {
    for (int row = kTopBodyRow; row <= int(ScreenRows) - 1; ++row) DrawLine(state, uint8_t(row));
}

void DrawPageFrom(ViewerState& state, int top_line) {
    state.LastShownLine = uint16_t(top_line - 1);
    state.TextPos = state.LineStart[size_t(top_line)];
    DrawPage(state);
}

int TopShownLine(const ViewerState& state) { return int(state.LastShownLine) - BodyRows() + 1; }

void ScrollBody(bool insert) {
    if (ScreenRows < 3) return;
    // The window spares the title and status rows; it is widened again below because ShowPosition
    // moves the cursor to the bottom row.
    SetWindow(1, 2, kLastColumn, ScreenRows - 1);
    MoveCursor(1, 1);
    if (insert) {
        InsertLine();
    } else {
        DeleteLine();
    }
    SetWindow(1, 1, kLastColumn, ScreenRows);
}

}  // namespace selfdoc
