#include "tools/markdown_text.h"

#include "console/cp437.h"
#include "format/text_encoding.h"

namespace selfdoc {

std::optional<std::string_view> PlainTypography(char32_t ch) {
    switch (ch) {
        case U'\u2018':
        case U'\u2019':
        case U'\u201A':
        case U'\u201B':
        case U'\u2032': return "'";
        case U'\u201C':
        case U'\u201D':
        case U'\u201E':
        case U'\u201F':
        case U'\u2033': return "\"";
        case U'\u2010':
        case U'\u2011':
        case U'\u2012':
        case U'\u2013':
        case U'\u2212': return "-";
        case U'\u2014':
        case U'\u2015': return "--";
        case U'\u2026': return "...";
        case U'\u00A0':
        case U'\u2002':
        case U'\u2003':
        case U'\u2007':
        case U'\u2009':
        case U'\u200A':
        case U'\u202F': return " ";
        // Code page 437 has a bullet, but as byte 7, which a printer rings as its bell.
        case U'\u2022': return "\u2219";
        case U'\u00AD':
        case U'\u200B':
        case U'\u2060':
        case U'\uFEFF': return std::string_view();
        default: return std::nullopt;
    }
}

bool IsNoBreakSpace(char32_t ch) { return ch == U'\u00A0' || ch == U'\u2007' || ch == U'\u202F'; }

namespace {

// Letters, digits and marks stay in a slug; so do '-' and '_'. Outside ASCII, what is not
// punctuation or a symbol of the Latin-1 and general punctuation blocks counts as a letter.
bool KeptInSlug(char32_t ch) {
    if (ch < 0x80) {
        return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
               ch == '-' || ch == '_';
    }
    if (ch <= 0xBF || ch == 0xD7 || ch == 0xF7) return false;
    if (ch >= 0x2000 && ch <= 0x206F) return false;  // general punctuation
    if (ch >= 0x2190 && ch <= 0x2BFF) return false;  // arrows, maths, boxes, shapes, symbols
    return true;
}

char32_t LowerCase(char32_t ch) {
    if (ch >= 'A' && ch <= 'Z') return ch + 32;
    if (ch >= 0xC0 && ch <= 0xDE && ch != 0xD7) return ch + 32;     // Latin-1 capitals
    if (ch >= 0x391 && ch <= 0x3A9 && ch != 0x3A2) return ch + 32;  // Greek capitals
    return ch;
}

}  // namespace

std::string GitHubSlug(std::string_view heading_text) {
    std::string slug;
    for (size_t i = 0; i < heading_text.size();) {
        char32_t ch = 0;
        const size_t length = DecodeUtf8(heading_text, i, ch);
        if (length == 0) {
            ++i;
            continue;
        }
        i += length;
        if (ch == ' ') {
            slug += '-';
        } else if (KeptInSlug(ch)) {
            AppendUtf8(slug, LowerCase(ch));
        }
    }
    return slug;
}

}  // namespace selfdoc
