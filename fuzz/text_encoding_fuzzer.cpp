// The preparation tool's text conversion (format/text_encoding) on any bytes as the author's
// UTF-8 source, and the block made of its result.
//
// Checks: an error leaves no bytes and says where ("line L, column C: "), within the source;
// the bytes end with a CR and have a CR for every line of the source (a byte 10 is the glyph of
// U+25D9, never a line end); shown as
// plain text and converted again they are the same bytes; the source's printable ASCII comes
// through as it is; the block made of the bytes holds them (cut to the 9,999 bytes TextArea holds
// besides the closing byte) and reads back as them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "format/block_image.h"
#include "format/text_encoding.h"
#include "fuzz/fuzz_input.h"

namespace selfdoc {

namespace {

// Line ends of the source as the conversion counts them: LF, CR LF or a lone CR.
size_t LineEnds(std::string_view source) {
    size_t ends = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\n' ||
            (source[i] == '\r' && (i + 1 == source.size() || source[i + 1] != '\n')))
            ++ends;
    }
    return ends;
}

bool PrintableAscii(std::string_view source) {
    return std::all_of(source.begin(), source.end(),
                       [](char c) { return (c >= 32 && c < 127) || c == '\n'; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    const EncodingResult result = EncodeDocumentText(source);

    if (!result.error.empty()) {
        FUZZ_CHECK(result.bytes.empty(), result.error);
        unsigned line = 0, column = 0;
        FUZZ_CHECK(std::sscanf(result.error.c_str(), "line %u, column %u: ", &line, &column) == 2,
                   result.error);
        FUZZ_CHECK(line >= 1 && line <= LineEnds(source) + 1 && column >= 1 && column <= size + 1,
                   result.error);
        return 0;
    }
    const std::string& bytes = result.bytes;
    FUZZ_CHECK(bytes.find('\0') == std::string::npos, "no NUL in the document");
    FUZZ_CHECK(bytes.empty() || bytes.back() == '\r', "the last line has its CR");
    const size_t crs = size_t(std::count(bytes.begin(), bytes.end(), '\r'));
    const size_t last_open = !source.empty() && source.back() != '\n' && source.back() != '\r' &&
                             source != "\xEF\xBB\xBF";
    FUZZ_CHECK(crs == LineEnds(source) + last_open, "a CR for every line");

    // What --extract shows, bound again, is the same document.
    const std::string shown = DocumentBytesToUtf8(bytes);
    const EncodingResult again = EncodeDocumentText(shown);
    FUZZ_CHECK(again.error.empty(), again.error);
    FUZZ_CHECK(again.bytes == bytes, "plain text and back keeps every byte");
    if (PrintableAscii(source)) {
        std::string expected(source);
        if (!expected.empty() && expected.back() != '\n') expected += '\n';
        FUZZ_CHECK(shown == expected, "printable ASCII comes through as it is");
    }

    BlockContents contents;
    contents.text = bytes;
    const BlockContents read = ReadBlockImage(MakeBlockImage(contents));
    const size_t held = std::min(bytes.size(), size_t(kTextAreaSize - 1));
    FUZZ_CHECK(read.text == bytes.substr(0, held), "the block holds the text");
    FUZZ_CHECK(ImageDocLength(MakeBlockImage(contents)) == held + 1,
               "DocLength counts the closing byte");
    return 0;
}

}  // namespace selfdoc
