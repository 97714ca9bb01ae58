/*
 * Turns the code page 437 text of a document back into UTF-8 source. TextAsSource does it byte by
 * byte in one loop. TextAsMarkup runs a MarkupWriter, which goes through the text twice: first to
 * collect the lines that links lead to, then to write, because an anchor can stand before the link
 * that needs it. The result is then bound again through PrepareDocumentText and compared with the
 * input. An error empties the source, while a warning leaves it in place.
 */
#include "tools/bind_extract.h"

#include <cstdint>
#include <set>

#include "console/cp437.h"
#include "document/document_block.h"
#include "document/style_codes.h"
#include "tools/bind_document.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// These bytes go out as they are; putting them through Cp437ToUnicode would turn a code into its
// glyph.
bool IsOwnCode(uint8_t c) { return IsStyleByte(c) || c == kTab || c == kLinkMarker; }
bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

std::string NoUtf8Form(size_t line, size_t column, uint8_t byte) {
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": byte " +
           std::to_string(byte) +
           " has no UTF-8 form that binds back to it; --extract without --utf8 or --markup writes "
           "the bytes as they are";
}

const char* StyleMarkup(uint8_t c) {
    switch (c) {
        case kBold.on: return "{b}";
        case kBold.off: return "{/b}";
        case kUnderline.on: return "{u}";
        case kUnderline.off: return "{/u}";
        case kItalic.on: return "{i}";
        case kItalic.off: return "{/i}";
        default: return nullptr;
    }
}

// The line a link's digits name, when {link lineN} gives exactly these digits and the line is
// in the body; else 0.
size_t WritableTarget(std::string_view digits, size_t body_lines) {
    // Leading zeros would be lost in the anchor's name, so "007" gives 0, as does "0" itself. The
    // limit of five digits also keeps stoul from overflowing. With 40 body lines "12" gives 12 and
    // "41" gives 0.
    if (digits.empty() || digits[0] == '0' || digits.size() > 5) return 0;
    const size_t line = size_t(std::stoul(std::string(digits)));
    return line <= body_lines ? line : 0;
}

std::string AnchorName(size_t line) { return "line" + std::to_string(line); }

// Writes the text as markup: the header line as it is, the body with its codes as marks.
class MarkupWriter {
public:
    explicit MarkupWriter(std::string_view text) : text_(text), outline_(OutlineText(text)) {}

    // Good for one call, since source_ is moved out. Byte returns the last byte it used, and the
    // loop's ++p steps past it.
    EditableSource Write() {
        // Without its CR a header line takes the whole text.
        size_t body_start = 0;
        if (outline_.header_mark != 0) {
            body_start =
                outline_.header_has_cr ? text_.find(char(kCarriageReturn)) + 1 : text_.size();
        }
        FindTargets(body_start);
        for (size_t p = 0; p < text_.size() && source_.error.empty(); ++p) {
            // Counts a line at the body's first byte and after each later CR. A CR that ends the
            // text starts no line, because the loop stops there: "a", CR, "b", CR has two.
            if (p == body_start || (p > body_start && text_[p - 1] == char(kCarriageReturn)))
                StartBodyLine();
            p = Byte(p, p >= body_start);
        }
        if (!source_.error.empty()) source_.utf8.clear();
        return std::move(source_);
    }

private:
    // The body lines that links lead to, each of which gets an anchor.
    void FindTargets(size_t body_start) {
        for (size_t p = body_start; p < text_.size(); ++p) {
            if (text_[p] != char(kLinkMarker)) continue;
            // The same test as in Byte, so each {link lineN} written there has its anchor. The set
            // keeps one anchor for a line with several links.
            const size_t line = WritableTarget(Digits(p), outline_.body_lines);
            if (line != 0) targets_.insert(line);
        }
    }

    std::string_view Digits(size_t marker) const {
        size_t end = marker + 1;
        while (end < text_.size() && IsDigitByte(text_[end])) ++end;
        return text_.substr(marker + 1, end - marker - 1);
    }

    void StartBodyLine() {
        ++body_line_;
        if (targets_.count(body_line_)) source_.utf8 += "{anchor " + AnchorName(body_line_) + "}";
    }

    // Writes the byte at p; returns the last byte it took in.
    size_t Byte(size_t p, bool in_body) {
        const uint8_t c = uint8_t(text_[p]);
        if (c == kCarriageReturn) {
            source_.utf8 += '\n';
            ++line_;
            column_ = 1;
            return p;
        }
        if (c == 0 || c == 10) {
            source_.error = NoUtf8Form(line_, column_, c);
            return p;
        }
        ++column_;
        if (c == '{') {
            source_.utf8 += "{{";
        } else if (in_body && StyleMarkup(c)) {
            // In the header line markup does not work, so there the same codes fall through to
            // IsOwnCode and go out raw.
            source_.utf8 += StyleMarkup(c);
        } else if (in_body && c == kLinkMarker) {
            const std::string_view digits = Digits(p);
            const size_t line = WritableTarget(digits, outline_.body_lines);
            if (line == 0) {
                // Only the marker is written here; its digits follow as ordinary characters on the
                // next calls.
                source_.utf8 += char(c);
                return p;
            }
            source_.utf8 += "{link " + AnchorName(line) + "}";
            // The digits are now part of the mark and must not be written again: a marker at 10
            // followed by "12" returns 12, and Write goes on at 13.
            return p + digits.size();
        } else if (IsOwnCode(c)) {
            source_.utf8 += char(c);
        } else {
            AppendUtf8(source_.utf8, Cp437ToUnicode(c));
        }
        return p;
    }

    std::string_view text_;
    TextOutline outline_;
    std::set<size_t> targets_;
    EditableSource source_;
    // line_ and column_ give the place for an error message; line_ counts the header line too,
    // body_line_ does not.
    size_t body_line_ = 0, line_ = 1, column_ = 1;
};

}  // namespace

EditableSource TextAsSource(std::string_view text) {
    EditableSource source;
    size_t line = 1, column = 1;
    for (const char ch : text) {
        const uint8_t c = uint8_t(ch);
        if (c == kCarriageReturn) {
            source.utf8 += '\n';
            ++line;
            column = 1;
            continue;
        }
        // Byte 0 shows as a blank and byte 10 (a line feed) as ◙, and each would bind back as
        // something else.
        if (c == 0 || c == 10) {
            source.error = NoUtf8Form(line, column, c);
            source.utf8.clear();
            return source;
        }
        if (c == '{') {
            source.utf8 += "{{";
        } else if (IsOwnCode(c)) {
            source.utf8 += ch;
        } else {
            AppendUtf8(source.utf8, Cp437ToUnicode(c));
        }
        ++column;
    }
    if (!text.empty() && uint8_t(text.back()) != kCarriageReturn) {
        source.warning = "the text does not end with a line end; binding it again adds one";
    }
    return source;
}

EditableSource TextAsMarkup(std::string_view text) {
    EditableSource source = MarkupWriter(text).Write();
    if (!source.error.empty()) return source;
    // Bound again it must be the same text; where it cannot be, the author is told why.
    const PreparedText again = PrepareDocumentText(source.utf8, false, 0);
    std::string differs = again.error;
    for (const Diagnostic& d : again.diagnostics) {
        if (differs.empty() && !d.warning) differs = FormatDiagnostic(d);
    }
    // The order matters: a missing line end alone makes the texts differ, so it is tested before
    // the comparison to give the more exact reason.
    if (!differs.empty()) {
        source.warning = "binding this source again fails: " + differs;
    } else if (!text.empty() && uint8_t(text.back()) != kCarriageReturn) {
        source.warning = "the text does not end with a line end; binding it again adds one";
    } else if (again.text != text) {
        source.warning = "binding this source again gives another text";
    }
    return source;
}

}  // namespace selfdoc
