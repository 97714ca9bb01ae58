/*
 * Locates the one document block in a reader's file by its marker, then copies it out or writes a
 * new one over it. FindBlock does the validating: it collects the marker offsets and refuses a
 * file with no block, with several markers or with a block that is not whole. BlockImageAt and
 * WithBlockImage take the offset it returns and report no error for a bad one, so FindBlock must
 * have succeeded on the same file first. All three ask IsPageReader whether the block is stored as
 * raw bytes or as hex text.
 */
#include "tools/bind_block.h"

#include <algorithm>
#include <vector>

#include "tools/page_block.h"

namespace selfdoc {

namespace {

// The block's start is counted from the marker and lies before it, so its negation is the number
// of bytes in front; the other count includes the marker itself.
constexpr size_t kBytesBeforeMarker = size_t(-block_layout::kStart);
constexpr size_t kBytesFromMarker = size_t(block_layout::kSize) - kBytesBeforeMarker;
constexpr size_t kOffsetsListed = 4;

std::vector<size_t> MarkerOffsets(std::string_view file) {
    std::vector<size_t> offsets;
    for (size_t at = file.find(block_layout::kMarker); at != std::string_view::npos;
         at = file.find(block_layout::kMarker, at + block_layout::kMarkerSize)) {
        offsets.push_back(at);
    }
    return offsets;
}

// Of six offsets it lists four, and ", ..." stands for the other two.
std::string OffsetList(const std::vector<size_t>& offsets) {
    std::string list;
    for (size_t i = 0; i < std::min(offsets.size(), kOffsetsListed); ++i) {
        list += (i == 0 ? "" : ", ") + std::to_string(offsets[i]);
    }
    if (offsets.size() > kOffsetsListed) list += ", ...";
    return list;
}

}  // namespace

BlockLocation FindBlock(std::string_view file) {
    BlockLocation location;
    const std::vector<size_t> offsets = MarkerOffsets(file);
    const std::string marker = std::string("\"") + block_layout::kMarker + "\"";
    const bool page = IsPageReader(file);
    // A reader's marker has its length byte before it (a page's, its block element); Zs in any
    // other file do not.
    const bool has_block =
        page ? !offsets.empty() : std::any_of(offsets.begin(), offsets.end(), [&](size_t at) {
            return at > 0 &&
                   uint8_t(file[at + block_layout::kMarkerLength]) == block_layout::kMarkerSize;
        });
    if (!has_block) {
        location.error = "not a selfdoc reader: no document block";
        return location;
    }
    // One marker with its length byte is enough to get here, but the other occurrences count as
    // duplicates even without one.
    if (offsets.size() > 1) {
        location.error = "the block marker " + marker + " is not unique: it occurs " +
                         std::to_string(offsets.size()) + " times, at offsets " +
                         OffsetList(offsets);
        return location;
    }
    const size_t at = offsets[0];
    BlockImage image;
    if (page && !PageBlockImageAt(file, at, image)) {
        location.error = "the block around the marker at offset " + std::to_string(at) +
                         " is not a whole block of two hex digits a byte that fills its element";
        return location;
    }
    // The marker lies inside the file, so the subtraction cannot wrap below zero.
    if (!page && (at < kBytesBeforeMarker || file.size() - at < kBytesFromMarker)) {
        location.error = "the block around the marker at offset " + std::to_string(at) +
                         " does not fit in the file (" + std::to_string(file.size()) + " bytes)";
        return location;
    }
    location.marker = at;
    return location;
}

BlockImage BlockImageAt(std::string_view file, size_t marker) {
    BlockImage image;
    if (IsPageReader(file)) {
        PageBlockImageAt(file, marker, image);
        return image;
    }
    std::copy_n(file.begin() + long(marker - kBytesBeforeMarker), image.size(), image.begin());
    return image;
}

std::string WithBlockImage(std::string_view file, size_t marker, const BlockImage& image) {
    std::string result(file);
    if (IsPageReader(file)) {
        const std::string text = PageBlockText(image);
        std::copy(text.begin(), text.end(), result.begin() + long(PageBlockStart(marker)));
        return result;
    }
    // The image is written in place, so the file keeps its length and the bytes around the block
    // stay as they were.
    std::copy(image.begin(), image.end(), result.begin() + long(marker - kBytesBeforeMarker));
    return result;
}

}  // namespace selfdoc
