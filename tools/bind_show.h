// The two read-only forms: the block's fields as "name: value" lines, and the document text.
#pragma once

#include <string>

#include "format/block_image.h"

namespace selfdoc {

// One "name: value" line per field; the names are listed in the tool's --help. A value outside
// its range says so; bytes that have no glyph of their own in the title show as escapes.
std::string DescribeBlock(const BlockImage& image, size_t marker_offset);

// What is out of range in the block's fields (DocLength outside 2..10000, LeftMargin over 79),
// or empty. Such a block holds no document the tool can read or show as sound.
std::string BlockFieldProblem(const BlockImage& image);

// Positions 1..DocLength - 1, with DocLength cut to what TextArea holds.
std::string DocumentTextOf(const BlockImage& image);

}  // namespace selfdoc
