// Markdown through the layout and the bind tool's checks: a margin and the options from the
// first bytes, the Markdown after them.
//
// Checks: every message has a place inside the Markdown; a text that binds fits the block, goes
// into a block and comes back out as it went in, binds again from its editable source to the
// same text, and has no line wider than the screen (less the margin) without a warning.
#include <cstdint>
#include <string>
#include <string_view>

#include "document/document_block.h"
#include "document/style_codes.h"
#include "format/block_image.h"
#include "fuzz/fuzz_input.h"
#include "tools/bind_diagnostic.h"
#include "tools/bind_document.h"
#include "tools/bind_extract.h"
#include "tools/bind_show.h"
#include "tools/markdown_source.h"

namespace selfdoc {

namespace {

size_t SourceLines(std::string_view source) {
    size_t lines = 1;
    for (char c : source) lines += c == '\n' || c == '\r';
    return lines;
}

// The widest body line as the screen shows it: codes and hidden line numbers take no column,
// a tab 8.
size_t WidestBodyLine(const std::string& text) {
    const TextOutline outline = OutlineText(text);
    size_t start = outline.header_mark != 0 ? text.find(char(kCarriageReturn)) + 1 : 0;
    size_t widest = 0, column = 0;
    for (size_t i = start; i < text.size(); ++i) {
        const uint8_t c = uint8_t(text[i]);
        if (c == kCarriageReturn) {
            column = 0;
        } else if (c == kLinkMarker) {
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ++i;
        } else if (c == kTab) {
            column += 8;
        } else if (!IsStyleByte(c)) {
            ++column;
        }
        widest = std::max(widest, column);
    }
    return widest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    PrepareSettings settings;
    settings.left_margin = uint8_t(input.Byte() % 80);
    const uint8_t flags = input.Byte();
    settings.allow_print = flags & 1;
    settings.allow_file = flags & 2;
    settings.expand_tabs = flags & 4 ? 8 : 0;
    const MarkdownOptions markdown{(flags & 8) == 0};
    const std::string source = input.Bytes(input.Left());

    const PreparedText prepared = PrepareMarkdownText(source, settings, markdown);
    const size_t lines = SourceLines(source);
    for (const Diagnostic& d : prepared.diagnostics) {
        FUZZ_CHECK(!d.message.empty(), "a diagnostic says what is wrong");
        FUZZ_CHECK(d.where.line >= 1 && d.where.line <= lines && d.where.column >= 1,
                   FormatDiagnostic(d));
    }
    if (!prepared.error.empty() || HasErrors(prepared.diagnostics)) return 0;

    FUZZ_CHECK(CheckDocumentText(prepared.text).empty(), CheckDocumentText(prepared.text));
    const size_t room = 80 - settings.left_margin;
    FUZZ_CHECK(WidestBodyLine(prepared.text) <= room || WarningCount(prepared.diagnostics) > 0,
               "a line wider than the screen without a warning");

    BlockContents contents = {};
    contents.text = prepared.text;
    contents.left_margin = settings.left_margin;
    const BlockImage image = MakeBlockImage(contents);
    FUZZ_CHECK(BlockFieldProblem(image).empty(), BlockFieldProblem(image));
    FUZZ_CHECK(DocumentTextOf(image) == prepared.text, "--extract gives the bound text");

    const EditableSource editable = TextAsSource(DocumentTextOf(image));
    FUZZ_CHECK(editable.error.empty(), editable.error);
    if (!editable.warning.empty()) return 0;  // said to differ when bound again
    PrepareSettings again_settings = settings;
    again_settings.expand_tabs = 0;
    const PreparedText again = PrepareDocumentText(editable.utf8, again_settings);
    FUZZ_CHECK(again.error.empty() && !HasErrors(again.diagnostics), again.error);
    FUZZ_CHECK(again.text == prepared.text, "bound again it is the same block");
    return 0;
}

}  // namespace selfdoc
