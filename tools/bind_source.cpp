#include "tools/bind_source.h"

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
    unsigned column = 0;
    for (size_t i = 0; i < marked.text.size(); ++i) {
        const char c = marked.text[i];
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
    if (outline.body_lines == 0) {
        found.push_back(
            {{1, 1}, true, "the document has no body lines: the reader shows an empty page"});
    }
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
    const uint8_t left_margin = settings.left_margin;
    if (settings.raw) {
        prepared.text = std::string(source);
        prepared.error = CheckDocumentText(prepared.text);
        // The reader ends lines at CR only: a text with LF line ends would be one long line.
        const size_t lf = source.find('\n');
        if (prepared.error.empty() && lf != std::string_view::npos &&
            source.find('\r') == std::string_view::npos) {
            prepared.diagnostics.push_back(
                {{1, lf + 1},
                 true,
                 "the raw text has line feeds but no CR: the reader ends lines at CR only, so "
                 "this is one body line; bind it without --raw, or end its lines with CR"});
        }
        return prepared;
    }
    EncodedSource encoded = EncodeSource(source);
    if (!encoded.error.empty()) {
        prepared.error = encoded.error;
        return prepared;
    }
    // The markup is read even after a refused character, so one run shows every mistake.
    prepared.diagnostics = std::move(encoded.diagnostics);
    MarkedText marked = ApplyMarkup(encoded.bytes, encoded.where);
    prepared.diagnostics.insert(prepared.diagnostics.end(), marked.diagnostics.begin(),
                                marked.diagnostics.end());
    SortByPosition(prepared.diagnostics);
    if (HasErrors(prepared.diagnostics)) return prepared;
    if (settings.expand_tabs != 0) ExpandTabs(marked, settings.expand_tabs);
    prepared.text = std::move(marked.text);
    prepared.error = CheckDocumentText(prepared.text, &marked.where);
    if (!prepared.error.empty()) return prepared;
    prepared.diagnostics = CheckAuthorText(prepared.text, marked.where, left_margin);
    // What a printer makes of a symbol matters only where the reader offers printing.
    const TextOutline outline = OutlineText(prepared.text);
    if (OfferOf(outline, settings.allow_print, settings.allow_file).printing) {
        prepared.diagnostics.insert(prepared.diagnostics.end(), encoded.printer_controls.begin(),
                                    encoded.printer_controls.end());
    }
    CheckSettings(prepared.text, settings, prepared.diagnostics);
    SortByPosition(prepared.diagnostics);
    return prepared;
}

}  // namespace selfdoc
