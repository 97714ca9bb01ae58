/*
 * Turns a block image into field lines, a damage message or the plain document text, without
 * changing the image. Numeric fields are read from their bytes at the layout's offsets, while the
 * title, header mark and body line count come from outlining the decoded text. The description and
 * the damage check share the same range limits, so a value flagged in one is reported by the
 * other. No state is kept between calls.
 */
#include "tools/bind_show.h"

#include <cstdio>

#include "format/text_encoding.h"
#include "tools/bind_document.h"

namespace selfdoc {

namespace {

constexpr unsigned kMaxMargin = 79;

// Layout offsets count from kStart, while the image is indexed from 0, so `offset` must not lie
// before kStart or past the image's end.
uint8_t ByteAt(const BlockImage& image, long offset) {
    return image[size_t(offset - block_layout::kStart)];
}

std::string Line(const std::string& name, const std::string& value) {
    return name + ": " + value + "\n";
}

std::string Number(unsigned value) { return std::to_string(value); }

// The messages below spell this range out as 2..10000, so they must change together with
// kTextAreaSize.
bool DocLengthInRange(uint16_t doc_length) {
    return doc_length >= 2 && doc_length <= kTextAreaSize;
}

// The title as UTF-8, with a TAB as \t, other control bytes as \xNN and a backslash as \\, so
// that what the title row would lay out or hide is visible.
std::string EscapedTitle(const std::string& title) {
    std::string out;
    for (const char ch : title) {
        // Where char is signed, a byte such as 0x82 would be negative and pass the `< 32` test
        // below, so it is compared unsigned.
        const uint8_t c = uint8_t(ch);
        if (c == kTab) {
            out += "\\t";
        } else if (c < 32 || c == 127) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", unsigned(c));
            out += escape;
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += DocumentBytesToUtf8(std::string(1, ch));
        }
    }
    return out;
}

}  // namespace

std::string DocumentTextOf(const BlockImage& image) { return ReadBlockImage(image).text; }

std::string BlockFieldProblem(const BlockImage& image) {
    std::string problem;
    const uint16_t doc_length = ImageDocLength(image);
    if (!DocLengthInRange(doc_length)) {
        problem = "DocLength " + Number(doc_length) + " is outside 2..10000";
    }
    const unsigned margin = ByteAt(image, block_layout::kLeftMargin);
    if (margin > kMaxMargin) {
        // Both faults go into one message: length 1 and margin 80 give "DocLength 1 is outside
        // 2..10000; LeftMargin 80 is outside 0..79".
        problem += (problem.empty() ? "" : "; ") + std::string("LeftMargin ") + Number(margin) +
                   " is outside 0..79";
    }
    return problem.empty() ? "" : "the block is damaged: " + problem;
}

std::string DescribeBlock(const BlockImage& image, size_t marker_offset) {
    const uint16_t doc_length = ImageDocLength(image);
    // TextLength is the size of this decoded text, not DocLength: a DocLength of 100 covers
    // positions 1..99, so 99 bytes.
    const std::string text = DocumentTextOf(image);
    const TextOutline outline = OutlineText(text);

    std::string doc_length_value = Number(doc_length);
    if (!DocLengthInRange(doc_length)) doc_length_value += " (outside 2..10000)";
    std::string margin_value = Number(ByteAt(image, block_layout::kLeftMargin));
    if (ByteAt(image, block_layout::kLeftMargin) > kMaxMargin) margin_value += " (outside 0..79)";
    std::string header = "none";
    if (outline.header_mark != 0) {
        header = std::string(1, outline.header_mark);
        if (!outline.header_has_cr) header += " (without its CR: it takes the whole text)";
    }
    const long colours = block_layout::kSavedColours;
    // Any nonzero flag byte counts as permission here, while the PrintAllowed and FileAllowed
    // lines print the stored number itself.
    const ReaderOffer offer = OfferOf(outline, ByteAt(image, block_layout::kPrintAllowed) != 0,
                                      ByteAt(image, block_layout::kFileAllowed) != 0);
    const std::string offered = OfferName(offer) + " (" + offer.why + ")";
    // The marker offset is a size_t and bypasses Number, whose unsigned parameter could cut it.
    return Line("MarkerOffset", std::to_string(marker_offset)) +
           Line("DocLength", doc_length_value) + Line("TextLength", Number(unsigned(text.size()))) +
           Line("LeftMargin", margin_value) +
           Line("SavedColours", Number(ByteAt(image, colours)) + "," +
                                    Number(ByteAt(image, colours + 1)) + "," +
                                    Number(ByteAt(image, colours + 2))) +
           Line("PrintAllowed", Number(ByteAt(image, block_layout::kPrintAllowed))) +
           Line("FileAllowed", Number(ByteAt(image, block_layout::kFileAllowed))) +
           Line("HeaderLine", header) + Line("Title", EscapedTitle(outline.title)) +
           Line("BodyLines", Number(unsigned(outline.body_lines))) + Line("Offers", offered);
}

}  // namespace selfdoc
