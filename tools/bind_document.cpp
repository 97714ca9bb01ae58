/*
 * Splits a text into header line and body, and decides from that what the reader offers and
 * whether the text can be bound. OutlineText does the splitting; OfferOf and CheckDocumentText
 * both work from its result, so they agree on what counts as a header line.
 */
#include "tools/bind_document.h"

#include <algorithm>

namespace selfdoc {

namespace {

bool IsHeaderMark(char c) { return c == '#' || c == 'f' || c == 'p'; }

std::string LineAndColumn(std::string_view text, size_t index,
                          const std::vector<SourcePosition>* where) {
    // The positions are indexed unchecked, so they need an entry for each byte up to and including
    // index.
    if (where)
        return "line " + std::to_string((*where)[index].line) + ", column " +
               std::to_string((*where)[index].column);
    const std::string_view before = text.substr(0, index);
    const size_t line = 1 + size_t(std::count(before.begin(), before.end(), char(kCarriageReturn)));
    const size_t last_cr = before.rfind(char(kCarriageReturn));
    const size_t column = last_cr == std::string_view::npos ? index + 1 : index - last_cr;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

TextOutline OutlineText(std::string_view text) {
    TextOutline outline;
    size_t body_start = 0;
    // The first byte alone makes a header line, so a text that starts with the word from is split
    // too, with rom as the start of its title.
    if (!text.empty() && IsHeaderMark(text[0])) {
        outline.header_mark = text[0];
        const size_t cr = text.find(char(kCarriageReturn));
        outline.header_has_cr = cr != std::string_view::npos;
        // A header line without its CR leaves an empty body, so body_lines stays 0.
        body_start = outline.header_has_cr ? cr + 1 : text.size();
        outline.title = std::string(text.substr(1, (outline.header_has_cr ? cr : text.size()) - 1));
    }
    const std::string_view body = text.substr(body_start);
    outline.body_lines = size_t(std::count(body.begin(), body.end(), char(kCarriageReturn)));
    // a, CR, b counts as two lines, and so does a, CR, b, CR; an empty body has none.
    if (!body.empty() && body.back() != char(kCarriageReturn)) ++outline.body_lines;
    return outline;
}

ReaderOffer OfferOf(const TextOutline& outline, bool print_allowed, bool file_allowed) {
    ReaderOffer offer;
    if (outline.header_mark != 0) {
        offer.file = outline.header_mark == 'f';
        offer.printing = offer.file || outline.header_mark == 'p';
        offer.why = std::string("the header line starts with '") + outline.header_mark +
                    "', which decides it whatever PrintAllowed and FileAllowed say";
        return offer;
    }
    offer.file = file_allowed;
    // Export includes printing, so FileAllowed alone switches on both.
    offer.printing = file_allowed || print_allowed;
    offer.why = std::string("no header line: FileAllowed is ") + (file_allowed ? "1" : "0") +
                " and PrintAllowed " + (print_allowed ? "1" : "0");
    return offer;
}

std::string OfferName(const ReaderOffer& offer) {
    if (offer.file) return "printing and export";
    return offer.printing ? "printing" : "neither printing nor export";
}

std::string CheckDocumentText(std::string_view text, const std::vector<SourcePosition>* where) {
    // DocLength must be at least 2: one byte of text and the closing byte.
    if (text.empty()) return "the document is empty";
    if (text.size() > kMaxTextLength) {
        return "the text is " + std::to_string(text.size()) +
               " bytes long; a document holds at most " + std::to_string(kMaxTextLength);
    }
    const TextOutline outline = OutlineText(text);
    // OutlineText only records the missing CR and goes on, so the refusal has to happen here.
    if (outline.header_mark != 0 && !outline.header_has_cr) {
        return std::string("line 1 is a header line (it starts with '") + outline.header_mark +
               "') but has no CR to end it";
    }
    // The bound copy must carry the marker exactly once, or it could never be bound again.
    const size_t marker = text.find(block_layout::kMarker);
    if (marker != std::string_view::npos) {
        return LineAndColumn(text, marker, where) + ": the text contains \"" +
               block_layout::kMarker +
               "\", the reader's block marker, which a bound reader must carry only once";
    }
    if (outline.body_lines > kMaxBodyLines) {
        return "the text has " + std::to_string(outline.body_lines) +
               " body lines; a document holds at most " + std::to_string(kMaxBodyLines);
    }
    return "";
}

}  // namespace selfdoc
