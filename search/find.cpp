#include "search/find.h"

#include <algorithm>
#include <array>

#include "console/console.h"
#include "console/screen.h"
#include "dialogs/line_editor.h"
#include "document/document_block.h"
#include "document/page_layout.h"
#include "search/highlight.h"
#include "viewer/bottom_row.h"
#include "viewer/page_renderer.h"
#include "viewer/screen_values.h"
#include "viewer/status_row.h"

namespace selfdoc {

RunObject<std::string> FindText;
RunObject<std::string> FindTextUpper;
RunValue<bool> Searching{false};

namespace {

constexpr uint8_t kFindColumn = 7;
constexpr uint8_t kFindWidth = 28;
constexpr uint8_t kFoundColour = MakeAttr(10, 1);  // light green on blue
constexpr uint8_t kFoundMono = MakeAttr(0, 7);     // reverse
constexpr uint8_t kFoundMonoOnReverse = MakeAttr(7, 0);

// Whether two attributes have the same colours once brightness is set aside: a terminal of 8
// colours shows a bright background dark, and may show a bright foreground as its dark one.
constexpr bool SameHues(uint8_t a, uint8_t b) { return (a & 0x77) == (b & 0x77); }
constexpr uint16_t kFoundRowLines = 11;  // the found line stands on body row 11 (screen row 12)

// One forward pass from the position after state.ScanPos, never going back: a mismatch starts
// the match over at the next position. Style codes inside a word neither match nor break it;
// hidden parts of links are passed over. Returns true with ScanPos on the last matched character.
// The byte classes come from tables made once per search, and while nothing matches yet the
// scan only looks for a byte that could start a match or a link.
bool Search(ViewerState& state) {
    const DocumentBlock& block = Block();
    std::array<bool, 256> style{}, starts{};
    std::array<uint8_t, 256> upper{};
    const uint8_t first = uint8_t(FindTextUpper[0]);
    for (int c = 0; c < 256; ++c) {
        style[size_t(c)] = InCharSet(block.StyleCodes, uint8_t(c));
        upper[size_t(c)] = UpperCaseChar(uint8_t(c));
        starts[size_t(c)] = upper[size_t(c)] == first || c == kLinkMarker;
    }
    // Text position p (1-based) is TextArea[p - 1]; a pointer before the array would be
    // undefined.
    const auto text = [&block](uint16_t position) { return block.TextArea[position - 1]; };
    const uint16_t end = state.TextEnd;
    const uint8_t length = state.FindLength;
    uint16_t p = state.ScanPos;
    uint8_t match = 1;  // index in FindTextUpper of the next character to match
    Searching = true;
    while (true) {
        if (match == 1) {
            while (p < end && !starts[text(p + 1)]) ++p;
        }
        if (p >= end) break;
        p = SkipHiddenParts(uint16_t(p + 1), end);
        if (p > end) break;  // the closing byte is never compared
        const uint8_t ch = text(p);
        if (upper[ch] == uint8_t(FindTextUpper[size_t(match - 1)])) {
            if (++match > length) {
                Searching = false;
                break;
            }
        } else if (!style[ch]) {
            match = 1;
        }
    }
    state.ScanPos = p;
    return !Searching;
}

// The document line holding text position pos: the last line that starts at or before it.
uint16_t LineOf(const ViewerState& state, uint16_t pos) {
    const auto first = state.LineStart.begin() + 1;
    return uint16_t(std::upper_bound(first, first + state.LineCount, pos) - first);
}

// Draws the page with the found line on screen row found_line + 1 among the first ten lines,
// else on row 12; on a screen too short for that, on its last body row. Returns the row.
uint8_t ShowFoundLine(ViewerState& state, uint16_t found_line) {
    int row = found_line < kFoundRowLines ? found_line + 1 : kFoundRowLines + 1;
    row = std::min(row, int(ScreenRows) - 1);
    DrawPageFrom(state, found_line - (row - 1) + 1);
    ShowPosition(state);
    return uint8_t(row);
}

}  // namespace

void FindCommand(ViewerState& state, uint8_t letter) {
    const bool first = letter == 'F';
    if (first) {
        ShowPrompt("Find: ");
        FindText = EditLine(kFindColumn, ScreenRows, FindText, kFindWidth, EditResult);
        ShowStatusBar();
    }
    if (FindText.empty() || EditResult == 0) return;
    state.FindLength = uint8_t(FindText.size());
    FindTextUpper = FindText;
    for (char& c : FindTextUpper) c = char(UpperCaseChar(uint8_t(c)));
    // R goes on after the last find; before any find it starts where F does.
    const bool resume = !first && state.FoundPos >= state.TextStart;
    state.ScanPos = resume ? state.FoundPos : uint16_t(state.TextStart - 1);
    ShowPrompt("Searching . . . ", kFieldAttr);
    const bool found = Search(state);
    ShowStatusBar();
    ShowPosition(state);
    if (!found) {
        ShowMessage("    NOT FOUND  ");
        return;
    }
    state.FoundPos = state.ScanPos;
    const uint16_t found_line = LineOf(state, state.FoundPos);
    const uint8_t row = ShowFoundLine(state, found_line);
    HighlightFound(state, found_line, row, FoundTextColour(NormalColour, IsColourAdapter()));
}

uint8_t FoundTextColour(uint8_t normal, bool colour_adapter) {
    if (colour_adapter) return SameHues(normal, kFoundColour) ? kFoundMono : kFoundColour;
    return SameHues(normal, kFoundMono) ? kFoundMonoOnReverse : kFoundMono;
}

}  // namespace selfdoc
