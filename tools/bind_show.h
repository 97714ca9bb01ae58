// The two read-only forms: the block's fields as "name: value" lines, and the document text.
#pragma once

#include <string>

#include "document/block_image.h"

// One "name: value" line per field; the names are listed in the tool's --help.
std::string DescribeBlock(const BlockImage& image, size_t marker_offset);

// Positions 1..DocLength - 1, with DocLength cut to what TextArea holds.
std::string DocumentTextOf(const BlockImage& image);
