// The preparation tool's own round trip and its readers of bound blocks.
//
// Input: a first byte that picks the case and a margin, then the rest.
//   even: the rest is an author's UTF-8 source with markup. A source that binds gives a block
//         whose fields are sound and whose text is the prepared text; written back as an editable
//         source (--extract --utf8, and --extract --markup) and bound again, it gives the same
//         text, without errors.
//   odd:  the rest is a block as a file may hold it, random or damaged (a sound block with the
//         input's bytes written over it). --show describes every block; --extract either
//         refuses with a reason or gives the text, and the editable source is either refused with
//         a reason or UTF-8 that binds; the markup source either says why it would differ or
//         binds back to the same text.
// Every message is checked to say something, and nothing may crash or read out of bounds.
#include <cstdint>
#include <string>
#include <string_view>

#include "format/block_image.h"
#include "format/text_encoding.h"
#include "fuzz/fuzz_input.h"
#include "tools/bind_diagnostic.h"
#include "tools/bind_extract.h"
#include "tools/bind_show.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

bool Binds(const PreparedText& prepared) {
    return prepared.error.empty() && !HasErrors(prepared.diagnostics);
}

void CheckMessages(const PreparedText& prepared) {
    for (const Diagnostic& d : prepared.diagnostics) {
        FUZZ_CHECK(!d.message.empty(), "a diagnostic says what is wrong");
        FUZZ_CHECK(d.where.line >= 1 && d.where.column >= 1, FormatDiagnostic(d));
    }
}

void RoundTrip(std::string_view source, uint8_t margin) {
    const PreparedText prepared = PrepareDocumentText(source, false, margin);
    CheckMessages(prepared);
    if (!Binds(prepared)) return;
    BlockContents contents;
    contents.text = prepared.text;
    contents.left_margin = margin;
    const BlockImage image = MakeBlockImage(contents);
    FUZZ_CHECK(BlockFieldProblem(image).empty(), BlockFieldProblem(image));
    FUZZ_CHECK(DocumentTextOf(image) == prepared.text, "--extract gives the bound text");
    FUZZ_CHECK(!DescribeBlock(image, 0).empty(), "--show describes the block");

    // Both editable forms: the control characters and the markup.
    for (const bool markup : {false, true}) {
        const std::string text = DocumentTextOf(image);
        const EditableSource editable = markup ? TextAsMarkup(text) : TextAsSource(text);
        FUZZ_CHECK(editable.error.empty(), editable.error);
        FUZZ_CHECK(!markup || editable.warning.empty() || text.back() != '\r', editable.warning);
        if (!editable.warning.empty()) continue;  // said to differ when bound again
        const PreparedText again = PrepareDocumentText(editable.utf8, false, margin);
        FUZZ_CHECK(Binds(again), again.error);
        FUZZ_CHECK(again.text == prepared.text, "bound again it is the same block");
    }
}

void ReadBlock(const BlockImage& image) {
    FUZZ_CHECK(!DescribeBlock(image, 0).empty(), "--show describes every block");
    const std::string problem = BlockFieldProblem(image);
    if (!problem.empty()) return;  // --extract refuses with this reason
    const std::string text = DocumentTextOf(image);
    const EditableSource editable = TextAsSource(text);
    if (!editable.error.empty()) {
        FUZZ_CHECK(editable.utf8.empty(), "a refusal gives no source");
        return;
    }
    const EncodingResult utf8 = EncodeDocumentText(editable.utf8);
    FUZZ_CHECK(utf8.error.empty(), utf8.error);
    // The markup either says why it would not bind back, or binds back to the same text.
    const EditableSource markup = TextAsMarkup(text);
    FUZZ_CHECK(markup.error.empty(), markup.error);
    if (!markup.warning.empty()) return;
    const PreparedText again = PrepareDocumentText(markup.utf8, false, 0);
    FUZZ_CHECK(Binds(again), again.error);
    FUZZ_CHECK(again.text == text, "the markup binds back to the same text");
}

}  // namespace

}  // namespace selfdoc

using namespace selfdoc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t choice = in.Byte();
    const uint8_t margin = uint8_t((choice >> 1) % 80);  // --margin takes 0..79
    const std::string rest = in.Bytes(in.Left());
    if ((choice & 1) == 0) {
        RoundTrip(rest, margin);
        return 0;
    }
    BlockImage image{};
    if (choice & 2) {
        // A sound block with the input written over it from an offset the input picks.
        BlockContents contents;
        contents.text =
            "#Title\rbody 1\x0F"
            "1\r";
        image = MakeBlockImage(contents);
        const size_t offset = rest.empty() ? 0 : uint8_t(rest[0]) * 40u % image.size();
        for (size_t i = 1; i < rest.size() && offset + i - 1 < image.size(); ++i)
            image[offset + i - 1] = uint8_t(rest[i]);
    } else {
        for (size_t i = 0; i < rest.size() && i < image.size(); ++i) image[i] = uint8_t(rest[i]);
    }
    ReadBlock(image);
    return 0;
}
