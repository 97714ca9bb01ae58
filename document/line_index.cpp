#include "document/line_index.h"

#include <algorithm>
#include <cstring>

#include "document/document_block.h"

namespace selfdoc {

void BuildLineIndex(LineTable& table) {
    DocumentBlock& block = Block();
    table.TextEnd = uint16_t(DocLength() - 1);
    int n = 1;
    table.LineStart[1] = table.TextStart;
    // Line ends found with memchr, a line at a time; the link markers of the first lines are the
    // menu picks. Text position p is TextArea[p - 1]; a position before the area reads as a
    // blank, which is neither.
    if (table.TextStart <= table.TextEnd) {
        const uint8_t* const text = block.TextArea;
        const uint8_t* const end = text + table.TextEnd;  // just after position TextEnd
        const uint8_t* line = text + std::max(int(table.TextStart), 1) - 1;
        while (line < end) {
            const auto* found =
                static_cast<const uint8_t*>(std::memchr(line, kCarriageReturn, size_t(end - line)));
            const uint8_t* const line_end = found ? found : end;
            for (const uint8_t* m = line; n <= kLastPickLine && block.PickCount < kMenuPickEntries;
                 ++m) {
                m = static_cast<const uint8_t*>(std::memchr(m, kLinkMarker, size_t(line_end - m)));
                if (m == nullptr) break;
                ++block.PickCount;
                table.MenuPicks[block.PickCount] = uint16_t(m - text + 1);
            }
            if (!found) break;
            ++n;
            table.LineStart[n] = uint16_t(found - text + 2);
            line = found + 1;
        }
    }
    // An unterminated last line is a line too; its end entry is the closing byte's position, as
    // it is for a text that ends with a CR.
    if (table.TextStart <= table.TextEnd && TextAt(table.TextEnd) != kCarriageReturn) {
        ++n;
        table.LineStart[n] = uint16_t(table.TextEnd + 1);
    }
    table.LineCount = uint16_t(n - 1);
}
}  // namespace selfdoc
