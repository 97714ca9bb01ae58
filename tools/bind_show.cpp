#include "tools/bind_show.h"


#include "document/text_encoding.h"
#include "tools/bind_document.h"

namespace {

uint8_t ByteAt(const BlockImage& image, long offset) { return image[size_t(offset - block_layout::kStart)]; }

std::string Line(const std::string& name, const std::string& value) { return name + ": " + value + "\n"; }

std::string Number(unsigned value) { return std::to_string(value); }

}  // namespace

std::string DocumentTextOf(const BlockImage& image) { return ReadBlockImage(image).text; }

std::string DescribeBlock(const BlockImage& image, size_t marker_offset) {
    const uint16_t doc_length = ImageDocLength(image);
    const std::string text = DocumentTextOf(image);
    const TextOutline outline = OutlineText(text);

    std::string doc_length_value = Number(doc_length);
    if (doc_length < 2 || doc_length > kTextAreaSize) doc_length_value += " (outside 2..10000)";
    std::string header = "none";
    if (outline.header_mark != 0) {
        header = std::string(1, outline.header_mark);
        if (!outline.header_has_cr) header += " (without its CR: it takes the whole text)";
    }
    const long colours = block_layout::kSavedColours;
    return Line("MarkerOffset", std::to_string(marker_offset)) +
           Line("DocLength", doc_length_value) +
           Line("TextLength", Number(unsigned(text.size()))) +
           Line("LeftMargin", Number(ByteAt(image, block_layout::kLeftMargin))) +
           Line("SavedColours", Number(ByteAt(image, colours)) + "," + Number(ByteAt(image, colours + 1)) + "," +
                                    Number(ByteAt(image, colours + 2))) +
           Line("PrintAllowed", Number(ByteAt(image, block_layout::kPrintAllowed))) +
           Line("FileAllowed", Number(ByteAt(image, block_layout::kFileAllowed))) +
           Line("HeaderLine", header) +
           Line("Title", DocumentBytesToUtf8(outline.title)) +
           Line("BodyLines", Number(unsigned(outline.body_lines)));
}
