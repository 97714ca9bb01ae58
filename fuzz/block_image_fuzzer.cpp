// The block reader behind selfdoc-bind's --show and --extract (format/block_image) on any bytes
// as the 10,100 bytes of a block.
//
// Checks: the fields are the bytes at their offsets; the text is positions 1..DocLength - 1 of
// TextArea, DocLength cut to what TextArea holds; a block made of what was read reads back the
// same; the text shown as plain text and converted again is the same document (NUL shows as a
// blank, and the last line gets its CR).
#include <cstdint>
#include <cstring>
#include <string>

#include "format/block_image.h"
#include "format/text_encoding.h"
#include "fuzz/fuzz_input.h"

namespace selfdoc {

namespace {

uint8_t At(const BlockImage& image, long offset) {
    return image[size_t(offset - block_layout::kStart)];
}

bool SameContents(const BlockContents& a, const BlockContents& b) {
    return a.text == b.text && a.left_margin == b.left_margin &&
           a.status_colour == b.status_colour && a.normal_colour == b.normal_colour &&
           a.highlight_colour == b.highlight_colour && a.print_allowed == b.print_allowed &&
           a.file_allowed == b.file_allowed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    BlockImage image{};
    std::memcpy(image.data(), data, std::min(size, image.size()));
    const BlockContents contents = ReadBlockImage(image);

    const uint16_t doc_length = ImageDocLength(image);
    FUZZ_CHECK(doc_length == (At(image, block_layout::kDocLength) |
                              At(image, block_layout::kDocLength + 1) << 8));
    const size_t held = std::min<size_t>(doc_length, kTextAreaSize);
    FUZZ_CHECK(contents.text.size() == (held > 1 ? held - 1 : 0),
               std::to_string(contents.text.size()));
    FUZZ_CHECK(std::memcmp(contents.text.data(),
                           image.data() + (block_layout::kTextArea - block_layout::kStart),
                           contents.text.size()) == 0);
    FUZZ_CHECK(contents.left_margin == At(image, block_layout::kLeftMargin));
    FUZZ_CHECK(contents.print_allowed == (At(image, block_layout::kPrintAllowed) != 0));
    FUZZ_CHECK(contents.file_allowed == (At(image, block_layout::kFileAllowed) != 0));
    FUZZ_CHECK(contents.status_colour == At(image, block_layout::kSavedColours));
    FUZZ_CHECK(contents.normal_colour == At(image, block_layout::kSavedColours + 1));
    FUZZ_CHECK(contents.highlight_colour == At(image, block_layout::kSavedColours + 2));

    FUZZ_CHECK(SameContents(ReadBlockImage(MakeBlockImage(contents)), contents),
               "made again, it reads the same");

    std::string expected = contents.text;
    for (char& c : expected) c = c == '\0' ? ' ' : c;
    if (!expected.empty() && expected.back() != '\r') expected += '\r';
    const EncodingResult again = EncodeDocumentText(DocumentBytesToUtf8(contents.text));
    FUZZ_CHECK(again.error.empty(), again.error);
    FUZZ_CHECK(again.bytes == expected, "extracted and bound again, the text is the same");
    return 0;
}

}  // namespace selfdoc
