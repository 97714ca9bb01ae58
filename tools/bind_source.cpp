#include "tools/bind_source.h"

#include <algorithm>

#include "document/document_block.h"
#include "document/style_codes.h"

#include "tools/bind_checks.h"
#include "tools/bind_document.h"
#include "tools/bind_markup.h"
#include "tools/bind_encoding.h"

namespace selfdoc {

namespace {

bool IsDigitByte(char c) { return c >= '0' && c <= '9'; }

// Turns each tab into blanks up to the next tab stop, counting the columns the page shows: a
// style code and a link's marker and hidden digits take none. Each blank keeps the tab's place.
void ExpandTabs(MarkedText& marked, unsigned every) {
    std::string text;
    std::vector<SourcePosition> where;
    std::vector<size_t> reported_links;
    unsigned column = 0;
    for (size_t i = 0; i < marked.text.size(); ++i) {
        const char c = marked.text[i];
        if (std::binary_search(marked.reported_links.begin(), marked.reported_links.end(), i))
            reported_links.push_back(text.size());
        if (c == char(kTab)) {
            const unsigned blanks = every - column % every;
            text.append(blanks, ' ');
            where.insert(where.end(), blanks, marked.where[i]);
            column += blanks;
            continue;
        }
        text += c;
        where.push_back(marked.where[i]);
        if (c == char(kCarriageReturn)) {
            column = 0;
        } else if (c == char(kLinkMarker)) {
            while (i + 1 < marked.text.size() && IsDigitByte(marked.text[i + 1])) {
                text += marked.text[++i];
                where.push_back(marked.where[i]);
            }
        } else if (!IsStyleByte(uint8_t(c))) {
            ++column;
        }
    }
    marked.text = std::move(text);
    marked.where = std::move(where);
    marked.reported_links = std::move(reported_links);
}

// What the options and the document say together: the permission flags a header line overrides,
// and a text with nothing to read.
void CheckSettings(const std::string& text, const PrepareSettings& settings, Diagnostics& found) {
    const TextOutline outline = OutlineText(text);
    if (outline.header_mark != 0) {
        const ReaderOffer offer = OfferOf(outline, false, false);
        const auto no_effect = [&](const char* option, const char* wanted) {
            found.push_back({{1, 1},
                             true,
                             std::string(option) + " has no effect: the header line starts with '" +
                                 outline.header_mark + "', which decides what the reader offers (" +
                                 OfferName(offer) + "), not " + wanted});
        };
        if (settings.allow_print && !offer.printing) no_effect("--allow-print", "printing");
        if (settings.allow_file && !offer.file) no_effect("--allow-file", "export");
    }
    if (outline.body_lines == 0 && !text.empty()) {
        found.push_back(
            {{1, 1}, true, "the document has no body lines: the reader shows an empty page"});
    }
}

// The bytes as they are, checked against the block's rules, and the line ends the reader would
// not take as the author meant them.
PreparedText PrepareRawText(std::string_view source) {
    PreparedText prepared;
    prepared.text = std::string(source);
    prepared.error = CheckDocumentText(prepared.text);
    if (!prepared.error.empty()) return prepared;
    // The reader ends lines at CR only: a text with LF line ends would be one long line.
    const size_t lf = source.find('\n');
    const size_t cr = source.find('\r');
    if (lf != std::string_view::npos && cr == std::string_view::npos) {
        prepared.diagnostics.push_back(
            {{1, lf + 1},
             true,
             "the raw text has line feeds but no CR: the reader ends lines at CR only, so "
             "this is one body line; bind it without --raw, or end its lines with CR"});
    }
    // Byte 10 is a glyph to the reader: after each CR of a CR LF it starts the next line.
    const size_t cr_lf = source.find("\r\n");
    if (cr_lf != std::string_view::npos) {
        const std::string_view before = source.substr(0, cr_lf + 1);
        const size_t line = 1 + size_t(std::count(before.begin(), before.end(), '\r'));
        prepared.diagnostics.push_back(
            {{line, 1},
             true,
             "the raw text has CR LF line ends: the reader ends lines at the CR and shows each LF "
             "as ◙ at the start of the next line; bind it without --raw, which makes every "
             "line end one CR"});
    }
    return prepared;
}

}  // namespace

PreparedText PrepareDocumentText(std::string_view source, bool raw, uint8_t left_margin) {
    PrepareSettings settings;
    settings.raw = raw;
    settings.left_margin = left_margin;
    return PrepareDocumentText(source, settings);
}

PreparedText PrepareDocumentText(std::string_view source, const PrepareSettings& settings) {
    PreparedText prepared;
    if (settings.raw) return PrepareRawText(source);
    // Every stage goes on after a mistake, with '?' in the place of what it refused, so that one
    // run lists the errors and the warnings of the whole source.
    EncodedSource encoded = EncodeSource(source);
    prepared.diagnostics = std::move(encoded.diagnostics);
    MarkedText marked = ApplyMarkup(encoded.bytes, encoded.where);
    prepared.diagnostics.insert(prepared.diagnostics.end(), marked.diagnostics.begin(),
                                marked.diagnostics.end());
    const size_t unexpanded_size = marked.text.size();
    if (settings.expand_tabs != 0) ExpandTabs(marked, settings.expand_tabs);
    prepared.text = std::move(marked.text);
    prepared.error = CheckDocumentText(prepared.text, &marked.where);
    if (prepared.text.size() > kMaxTextLength && unexpanded_size != prepared.text.size()) {
        // The size counts the blanks the tabs became, which the author's file does not show.
        prepared.error = "the text is " + std::to_string(prepared.text.size()) +
                         " bytes long with its tabs laid out as blanks by --expand-tabs (" +
                         std::to_string(unexpanded_size) +
                         " with the tabs as they are); a document holds at most " +
                         std::to_string(kMaxTextLength);
    }
    // Without its CR a header line takes the whole text, and there is no body to look at.
    const TextOutline outline = OutlineText(prepared.text);
    if (outline.header_mark == 0 || outline.header_has_cr) {
        const Diagnostics found = CheckAuthorText(prepared.text, marked.where, settings.left_margin,
                                                  marked.reported_links);
        prepared.diagnostics.insert(prepared.diagnostics.end(), found.begin(), found.end());
    }
    // What a printer makes of a symbol matters only where the reader offers printing.
    if (OfferOf(outline, settings.allow_print, settings.allow_file).printing) {
        prepared.diagnostics.insert(prepared.diagnostics.end(), encoded.printer_controls.begin(),
                                    encoded.printer_controls.end());
    }
    CheckSettings(prepared.text, settings, prepared.diagnostics);
    SortByPosition(prepared.diagnostics);
    return prepared;
}

}  // namespace selfdoc
