#include "document/page_layout.h"

#include "document/document_block.h"

namespace selfdoc {

PageStep PageStepAt(long p, long last_digit) {
    const uint8_t c = TextAt(p);
    if (c == kTab) return PageStep{PageItem::Tab, p + 1, kTabWidth};
    if (c == kLinkMarker) return PageStep{PageItem::LinkTarget, PastDigits(p + 1, last_digit), 0};
    if (IsStyleCode(c)) return PageStep{PageItem::StyleCode, p + 1, 0};
    return PageStep{PageItem::Character, p + 1, 1};
}

long PastStyleCodes(long p, long last) {
    while (p <= last && IsStyleCode(TextAt(p))) ++p;
    return p;
}

long PastDigits(long p, long last) {
    while (p <= last && IsDigit(TextAt(p))) ++p;
    return p;
}

uint16_t SkipHiddenParts(uint16_t p, uint16_t text_end) {
    while (p <= text_end && TextAt(p) == kLinkMarker)
        p = uint16_t(PastDigits(PastStyleCodes(p + 1, text_end), text_end));
    return p;
}

}  // namespace selfdoc
