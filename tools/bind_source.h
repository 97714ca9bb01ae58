// From the author's file to the document text that goes into the block: the UTF-8 source with
// its markup, checked, or the raw bytes as they are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

struct PreparedText {
    std::string text;         // code page 437, CR line ends, without the closing byte
    std::string error;        // what makes the text unusable, with its place where it has one
    Diagnostics diagnostics;  // errors and warnings with their places, in source order
};

struct PrepareSettings {
    bool raw = false;          // the bytes are the text, checked against the block's limits only
    uint8_t left_margin = 0;   // the margin the text is bound with
    unsigned expand_tabs = 0;  // tabs become blanks to tab stops every this many columns; 0: kept
    bool allow_print = false;  // --allow-print and --allow-file, which count only for a text
    bool allow_file = false;   // without a header line
};

// The text is usable when `error` is empty and `diagnostics` holds no error.
PreparedText PrepareDocumentText(std::string_view source, const PrepareSettings& settings);
PreparedText PrepareDocumentText(std::string_view source, bool raw, uint8_t left_margin);

}  // namespace selfdoc
