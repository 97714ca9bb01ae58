#include "app/plain_output.h"

#include "console/cp437.h"
#include "document/document_block.h"
#include "document/line_index.h"

std::string PlainBodyText() {
    ViewerState state;
    state.TextStart = DetectHeaderLine();
    state.TextEnd = uint16_t(DocLength() - 1);
    std::string out;
    // The body as the screen shows it, line by line, without the screen's 80-column cut.
    bool line_open = false;
    for (long p = state.TextStart; p <= state.TextEnd; ++p) {
        const uint8_t c = TextAt(p);
        if (c == kCarriageReturn) {
            out += '\n';
            line_open = false;
            continue;
        }
        line_open = true;
        if (c == kTab) {
            out += std::string(kTabWidth, ' ');
        } else if (c == kLinkMarker) {
            while (p + 1 <= state.TextEnd && IsDigit(TextAt(p + 1))) ++p;
        } else if (!IsStyleCode(c)) {
            AppendUtf8(out, Cp437ToUnicode(c));
        }
    }
    if (line_open) out += '\n';
    return out;
}
