/*
 * Converts between a document's settings and text and the fixed 10,100-byte image of its block.
 * MakeBlockImage fills a DocumentBlock field by field and copies it out whole, while
 * ReadBlockImage picks bytes by their offset from the marker. Both rely on the struct and
 * block_layout describing the same layout.
 */
#include "format/block_image.h"

#include <algorithm>
#include <cstring>

#include "document/style_codes.h"

namespace selfdoc {

namespace {

// kStart is -89, so kDocLength at -3 becomes index 86; an offset below kStart would wrap to a huge
// index.
constexpr size_t At(long offset) { return size_t(offset - block_layout::kStart); }

void AddToSet(uint8_t* set, uint8_t c) { set[c / 8] |= uint8_t(1u << (c % 8)); }

}  // namespace

BlockImage MakeBlockImage(const BlockContents& contents) {
    DocumentBlock block;
    std::memset(&block, 0, sizeof block);
    block.PrintAllowed = contents.print_allowed ? 1 : 0;
    block.FileAllowed = contents.file_allowed ? 1 : 0;
    block.EpsonCodes = 1;
    block.StyleToFile = 1;
    for (const StylePair& pair : kStylePairs) {
        AddToSet(block.StyleCodes, pair.on);
        AddToSet(block.StyleCodes, pair.off);
    }
    for (uint8_t c = '0'; c <= '9'; ++c) AddToSet(block.Digits, c);
    // Characters 126 and 127 stay out of the set; the shift by 32 matches the one in
    // IsPrintableChar.
    for (int c = 32; c <= 125; ++c) AddToSet(block.PrintableChars, uint8_t(c - 32));
    block.LeftMargin = contents.left_margin;
    const size_t length = std::min(contents.text.size(), size_t(kTextAreaSize - 1));
    const uint16_t doc_length = uint16_t(length + 1);
    block.DocLengthBytes[0] = uint8_t(doc_length & 0xFF);
    block.DocLengthBytes[1] = uint8_t(doc_length >> 8);
    block.MarkerLength = block_layout::kMarkerSize;
    std::memcpy(block.BlockMarker, block_layout::kMarker, block_layout::kMarkerSize);
    // Blanks go in before the text, so the byte right after it is the closing blank that
    // doc_length counts.
    std::memset(block.TextArea, ' ', sizeof block.TextArea);
    std::memcpy(block.TextArea, contents.text.data(), length);
    block.SavedColours[0] = contents.status_colour;
    block.SavedColours[1] = contents.normal_colour;
    block.SavedColours[2] = contents.highlight_colour;
    BlockImage image;
    std::memcpy(image.data(), &block, sizeof block);
    return image;
}

uint16_t ImageDocLength(const BlockImage& image) {
    return uint16_t(image[At(block_layout::kDocLength)] |
                    (image[At(block_layout::kDocLength) + 1] << 8));
}

BlockContents ReadBlockImage(const BlockImage& image) {
    BlockContents contents;
    contents.print_allowed = image[At(block_layout::kPrintAllowed)] != 0;
    contents.file_allowed = image[At(block_layout::kFileAllowed)] != 0;
    contents.left_margin = image[At(block_layout::kLeftMargin)];
    const size_t length = std::min<size_t>(ImageDocLength(image), kTextAreaSize);
    const uint8_t* text = image.data() + At(block_layout::kTextArea);
    // A stored length of 0 or 1 leaves the text empty; without the test, 0 - 1 would wrap to a
    // huge size.
    if (length > 1) contents.text.assign(reinterpret_cast<const char*>(text), length - 1);
    contents.status_colour = image[At(block_layout::kSavedColours)];
    contents.normal_colour = image[At(block_layout::kSavedColours) + 1];
    contents.highlight_colour = image[At(block_layout::kSavedColours) + 2];
    return contents;
}

}  // namespace selfdoc
