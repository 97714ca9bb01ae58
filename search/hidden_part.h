// The part of a link the find passes over: its marker, the style codes right after it and the
// digits after those.
#pragma once

#include <cstdint>

// With a link marker at p, the first position after the hidden part (or the run of hidden parts
// that directly follow each other), never beyond text_end + 1. Any other p is returned as it is.
uint16_t SkipHiddenParts(uint16_t p, uint16_t text_end);
