#include "tools/markdown_source.h"

#include <cstdio>
#include <string>

#include "document/document_block.h"
#include "tools/bind_document.h"
#include "tools/bind_encoding.h"
#include "tools/markdown_layout.h"

namespace selfdoc {

namespace {

// The Markdown place of a place in the laid-out markup.
SourcePosition InMarkdown(const MarkdownLayout& layout, SourcePosition in_markup) {
    const size_t line = in_markup.line - 1;
    if (line >= layout.where.size())
        return layout.line_where.empty() ? in_markup : layout.line_where.back();
    const auto& columns = layout.where[line];
    if (in_markup.column >= 1 && in_markup.column <= columns.size())
        return columns[in_markup.column - 1];
    return layout.line_where[line];
}

// Messages that start "line N, column M: " name a place in the markup; this puts the Markdown's
// in its stead.
std::string PlacedInMarkdown(const MarkdownLayout& layout, const std::string& message) {
    size_t line = 0, column = 0;
    int consumed = 0;
    if (std::sscanf(message.c_str(), "line %zu, column %zu: %n", &line, &column, &consumed) != 2 ||
        consumed == 0)
        return message;
    const SourcePosition where = InMarkdown(layout, {line, column});
    return "line " + std::to_string(where.line) + ", column " + std::to_string(where.column) +
           ": " + message.substr(size_t(consumed));
}

// The part of the document that the line with this index (0 for the first, header line or
// not) lays out: "under the heading "Usage" (line 40)".
std::string PartOf(const MarkdownLayout& layout, size_t line) {
    const size_t heading =
        line < layout.heading_of_line.size() ? layout.heading_of_line[line] : kNoHeading;
    if (heading == kNoHeading || heading >= layout.headings.size())
        return "before the first heading";
    const auto& found = layout.headings[heading];
    return "under the heading \"" + found.text + "\" (line " + std::to_string(found.where.line) +
           ")";
}

size_t LineOfByte(const std::string& text, size_t byte) {
    size_t line = 0;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == char(kCarriageReturn);
    return line;
}

// A laid-out text over a limit: how large it came out, and where it passed the limit.
std::string SizeProblem(const MarkdownLayout& layout, const std::string& text) {
    if (text.size() > kMaxTextLength) {
        return "laid out, the Markdown makes a text of " + std::to_string(text.size()) +
               " bytes, and a document holds at most " + std::to_string(kMaxTextLength) +
               "; the limit is passed " + PartOf(layout, LineOfByte(text, kMaxTextLength)) +
               ": shorten the text or leave parts out (--no-contents saves the contents block)";
    }
    const TextOutline outline = OutlineText(text);
    if (outline.body_lines > kMaxBodyLines) {
        const size_t first_body = layout.has_header_line ? 1 : 0;
        return "laid out, the Markdown makes " + std::to_string(outline.body_lines) +
               " body lines, and a document holds at most " + std::to_string(kMaxBodyLines) +
               "; the limit is passed " + PartOf(layout, first_body + kMaxBodyLines);
    }
    return "";
}

}  // namespace

bool MarkdownAvailable() { return true; }

PreparedText PrepareMarkdownText(std::string_view source, const PrepareSettings& settings,
                                 const MarkdownOptions& markdown) {
    PreparedText prepared;
    // The parser would take bytes that are not UTF-8 as U+FFFD; the author is told instead.
    const EncodedSource encoded = EncodeSource(source);
    for (const Diagnostic& diagnostic : encoded.diagnostics)
        if (!diagnostic.warning && diagnostic.message.rfind("not valid UTF-8", 0) == 0)
            prepared.diagnostics.push_back(diagnostic);
    if (!prepared.diagnostics.empty()) return prepared;
    MarkdownSettings layout_settings;
    layout_settings.width = 80 - settings.left_margin;
    layout_settings.contents = markdown.contents;
    // The header line says what the reader offers, as the options ask.
    layout_settings.header_mark = settings.allow_file ? 'f' : settings.allow_print ? 'p' : '#';
    const MarkdownLayout layout = LayOutMarkdown(source, layout_settings);

    PrepareSettings as_markup = settings;
    as_markup.raw = false;
    prepared = PrepareDocumentText(layout.markup, as_markup);
    if (!prepared.error.empty()) {
        const std::string size = SizeProblem(layout, prepared.text);
        prepared.error = size.empty() ? PlacedInMarkdown(layout, prepared.error) : size;
    }
    Diagnostics found = layout.diagnostics;
    for (Diagnostic& diagnostic : prepared.diagnostics) {
        const size_t line = diagnostic.where.line - 1;
        // The layout has said so already, in its own words.
        if (diagnostic.warning && line < layout.width_told.size() && layout.width_told[line] &&
            diagnostic.message.rfind("the line is ", 0) == 0)
            continue;
        diagnostic.where = InMarkdown(layout, diagnostic.where);
        found.push_back(std::move(diagnostic));
    }
    SortByPosition(found);
    prepared.diagnostics = std::move(found);
    if (HasErrors(prepared.diagnostics)) prepared.text.clear();
    return prepared;
}

}  // namespace selfdoc
