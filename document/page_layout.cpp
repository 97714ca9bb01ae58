/*
 * Measures how the text falls on the page, one step per call, and moves a position past the hidden
 * bytes of links.
 */
#include "document/page_layout.h"

#include "document/document_block.h"

namespace selfdoc {

PageStep PageStepAt(long p, long last_digit) {
    const uint8_t c = TextAt(p);
    if (c == kTab) return PageStep{PageItem::Tab, p + 1, kTabWidth};
    if (c == kLinkMarker) {
        long next = p + 1;
        while (next <= last_digit && IsDigit(TextAt(next))) ++next;
        return PageStep{PageItem::LinkTarget, next, 0};
    }
    if (IsStyleCode(c)) return PageStep{PageItem::StyleCode, p + 1, 0};
    return PageStep{PageItem::Character, p + 1, 1};
}

uint16_t SkipHiddenParts(uint16_t p, uint16_t text_end) {
    // Marker, style code 3, '1', '2', 'A' from position 10 gives 14; PageStepAt would end the link
    // at 11.
    while (p <= text_end && TextAt(p) == kLinkMarker) {
        ++p;
        while (p <= text_end && IsStyleCode(TextAt(p))) ++p;
        while (p <= text_end && IsDigit(TextAt(p))) ++p;
    }
    return p;
}

}  // namespace selfdoc
