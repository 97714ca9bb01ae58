// How the page shows the text: the one rule for what takes columns and what is hidden, used by
// the page renderer, the highlight of a found text, the find, the print job, the links and the
// plain output.
//
// On the page a TAB shows as kTabWidth blanks; a link marker and the digits right after it are
// hidden; a style code switches the colour and takes no column; every other character takes one
// column. The first of these that applies counts, so a character that is in more than one of the
// document's sets means the same everywhere.
#pragma once

#include <cstdint>

#include "document/document_block.h"

namespace selfdoc {

// True where c shows as itself in one column: no TAB, link marker or style code (style_codes is
// the block's StyleCodes set, passed in so that a loop over a page reads it once).
inline bool ShowsAsItself(uint8_t c, const uint8_t* style_codes) {
    return c != kTab && c != kLinkMarker && !InCharSet(style_codes, c);
}

enum class PageItem { Character, Tab, StyleCode, LinkTarget };

struct PageStep {
    PageItem item;
    long next;    // the position after the step
    int columns;  // the columns it takes on the page
};

// The step at text position p. The hidden digits of a link run up to `last_digit` at most.
PageStep PageStepAt(long p, long last_digit);

// A link is a label character, any style codes, a link marker and the digits of its target line.
// These walks over its parts give the first position from p on that is no style code (no digit),
// never beyond last + 1.
long PastStyleCodes(long p, long last);
long PastDigits(long p, long last);

// The part of a link that the find passes over: the marker, the style codes right after it and
// the digits after those. With a marker at p, the first position after the hidden part (or after
// the run of hidden parts that directly follow each other), never beyond text_end + 1; any other
// p is returned as it is.
uint16_t SkipHiddenParts(uint16_t p, uint16_t text_end);

}  // namespace selfdoc
