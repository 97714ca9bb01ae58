// The rules a document text must keep to before it goes into a reader's block, and the outline of
// a text (header line, title, body lines) as the reader's start-up and line index see it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "document/document_block.h"
#include "tools/bind_diagnostic.h"

namespace selfdoc {

// With the closing byte a document fills at most the whole TextArea.
constexpr size_t kMaxTextLength = kTextAreaSize - 1;
// The most body lines a bound document may have. This reader's line table (kLineTableEntries)
// takes every text that fits the block; the tool still refuses more, so that a bound document
// keeps to the limit that the tool's help and manual page state.
constexpr size_t kMaxBodyLines = 6999;

struct TextOutline {
    char header_mark = 0;        // '#', 'f' or 'p' when the first line is a header line, else 0
    bool header_has_cr = false;  // without its CR the header line takes the whole text
    std::string title;           // the header line between its mark and its CR
    size_t body_lines = 0;       // the CRs after the header line, plus an unterminated last line
};

TextOutline OutlineText(std::string_view text);

// What the reader's P command offers: a header line decides it by its mark ('f' printing and
// export, 'p' printing, '#' neither), overriding the stored flags; without one the flags decide
// (FileAllowed printing and export, PrintAllowed alone printing).
struct ReaderOffer {
    bool printing = false, file = false;
    std::string why;
};
ReaderOffer OfferOf(const TextOutline& outline, bool print_allowed, bool file_allowed);
// "printing and export", "printing" or "neither printing nor export".
std::string OfferName(const ReaderOffer& offer);

// Why the text (code page 437, without the closing byte) cannot be bound, saying where; empty
// when it can. With `where`, the source position of each byte, places are the source's.
std::string CheckDocumentText(std::string_view text,
                              const std::vector<SourcePosition>* where = nullptr);

}  // namespace selfdoc
