/*
 * Moves a text position past link prefixes, checking text_end before each read so none goes beyond
 * it.
 */
#include "search/hidden_part.h"

#include "document/document_block.h"

uint16_t SkipHiddenParts(uint16_t p, uint16_t text_end) {
    while (p <= text_end && TextAt(p) == kLinkMarker) {
        ++p;
        while (p <= text_end && IsStyleCode(TextAt(p))) ++p;
        while (p <= text_end && IsDigit(TextAt(p))) ++p;
    }
    return p;
}
