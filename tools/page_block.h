// The document block as a web page reader holds it: inside its own script element, each of the
// block's 10,100 bytes as two hex digits in layout order, except the marker, which stands as its
// five letters. A field therefore sits at a fixed distance from the marker in the file, and the
// marker occurs in the page once, in clear text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "format/block_image.h"

namespace selfdoc {

// The opening tag of the element that holds the block, as the page has it right before it.
inline constexpr char kPageBlockElement[] =
    "<script type=\"application/x-selfdoc-block\" id=\"selfdoc-block\">";
// The element's closing tag, which must follow the block's text at once: the page reads the
// element's whole text as the block and says it is damaged when it is longer.
inline constexpr char kPageBlockEnd[] = "</script>";
// Characters of the block's text: two for each byte, the marker's five bytes as five.
constexpr size_t kPageBlockTextSize = 2 * size_t(block_layout::kSize) - block_layout::kMarkerSize;

// True when the file is a web page reader (it has the block's element).
bool IsPageReader(std::string_view file);

// The block's text for an image.
std::string PageBlockText(const BlockImage& image);

// The image the block's text at `marker` (the file offset of the marker's first letter) holds;
// false when the text around it is not a whole block that fills its element.
bool PageBlockImageAt(std::string_view file, size_t marker, BlockImage& image);

// The file offset where the block's text starts, for the marker at `marker`.
size_t PageBlockStart(size_t marker);

// The page with its language (the lang of its html element) set to `tag`, which must be a
// plain language tag; false when the page has no such attribute to set.
bool SetPageLanguage(std::string& page, const std::string& tag);

}  // namespace selfdoc
