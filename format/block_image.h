// The 10,100 bytes of a document block as they stand in an executable file, built from or read
// into their fields. Used by the preparation tool and by the build, which makes the shipped block.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "document/document_block.h"

namespace selfdoc {

using BlockImage = std::array<uint8_t, block_layout::kSize>;

struct BlockContents {
    std::string text;  // the text proper, without the closing byte
    uint8_t left_margin = 0;
    uint8_t status_colour = default_colours::kStatus, normal_colour = default_colours::kNormal,
            highlight_colour = default_colours::kHighlight;
    bool print_allowed = false, file_allowed = false;
};

// A block holding the contents: DocLength is the text's length plus the closing blank, the
// working flags and character sets have their shipped values, the rest of TextArea is blanks.
// The text must fit (at most 9,999 bytes).
BlockImage MakeBlockImage(const BlockContents& contents);

// Reads the fields back from an image. The text is positions 1..DocLength - 1, with DocLength
// taken as it is stored but cut to what TextArea holds.
BlockContents ReadBlockImage(const BlockImage& image);
uint16_t ImageDocLength(const BlockImage& image);

}  // namespace selfdoc
