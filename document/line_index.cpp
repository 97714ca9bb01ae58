#include "document/line_index.h"

#include <algorithm>
#include <cstring>

#include "document/document_block.h"

namespace selfdoc {

namespace {
constexpr int kLastPickLine = 99;
}

void BuildLineIndex(LineTable& state) {
    DocumentBlock& block = Block();
    state.TextEnd = uint16_t(DocLength() - 1);
    int n = 1;
    state.LineStart[1] = state.TextStart;
    // Line ends found with memchr, a line at a time; the link markers of the first lines are the
    // menu picks. Text position p is TextArea[p - 1]; a position before the area reads as a
    // blank, which is neither.
    if (state.TextStart <= state.TextEnd) {
        const uint8_t* const text = block.TextArea;
        const uint8_t* const end = text + state.TextEnd;  // just after position TextEnd
        const uint8_t* line = text + std::max(int(state.TextStart), 1) - 1;
        while (line < end) {
            const auto* found =
                static_cast<const uint8_t*>(std::memchr(line, kCarriageReturn, size_t(end - line)));
            const uint8_t* const line_end = found ? found : end;
            for (const uint8_t* m = line; n <= kLastPickLine && block.PickCount < kMenuPickEntries;
                 ++m) {
                m = static_cast<const uint8_t*>(std::memchr(m, kLinkMarker, size_t(line_end - m)));
                if (m == nullptr) break;
                ++block.PickCount;
                state.MenuPicks[block.PickCount] = uint16_t(m - text + 1);
            }
            if (!found) break;
            ++n;
            state.LineStart[n] = uint16_t(found - text + 2);
            line = found + 1;
        }
    }
    // An unterminated last line is a line too; its end entry is the closing byte's position, as
    // it is for a text that ends with a CR.
    if (state.TextStart <= state.TextEnd && TextAt(state.TextEnd) != kCarriageReturn) {
        ++n;
        state.LineStart[n] = uint16_t(state.TextEnd + 1);
    }
    state.LineCount = uint16_t(n - 1);
}
}  // namespace selfdoc
