// Finding the document block in a reader's file (an executable or a web page) and reading it as
// an image.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "format/block_image.h"

namespace selfdoc {

struct BlockLocation {
    size_t marker = 0;  // file offset of the marker's first "Z"
    std::string error;  // empty when the file holds exactly one whole block
};

// The marker must occur exactly once (counted left to right, each occurrence after the end of the
// one before), be preceded by its length byte 5, and have the whole block around it in the file.
// A file where no marker has its length byte is no reader at all, and is reported as such. In a
// web page reader the block is its text form (tools/page_block.h), which must be whole.
BlockLocation FindBlock(std::string_view file);

// The block's 10,100 bytes around the marker at `marker`, which FindBlock found.
BlockImage BlockImageAt(std::string_view file, size_t marker);

// The file with the block around `marker` replaced by `image`.
std::string WithBlockImage(std::string_view file, size_t marker, const BlockImage& image);

}  // namespace selfdoc
