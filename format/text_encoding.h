// Turning an author's UTF-8 text into document bytes: every LF, CR LF or lone CR becomes one CR,
// a last line without a line end gets one, and each character becomes its code page 437 byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc {

struct EncodingResult {
    std::string bytes;  // the document text (code page 437, CR line ends)
    std::string error;  // empty on success; else what is wrong and where ("line 3, column 7: ...")
};

EncodingResult EncodeDocumentText(std::string_view utf8);

// Decodes one UTF-8 character at text[i]; returns its length, or 0 when the bytes are not UTF-8
// (overlong forms and surrogates included).
size_t DecodeUtf8(std::string_view text, size_t i, char32_t& ch);

// The other way, for showing a document as plain text: UTF-8 with LF line ends.
std::string DocumentBytesToUtf8(std::string_view bytes);

}  // namespace selfdoc
