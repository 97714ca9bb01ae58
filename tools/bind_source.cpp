#include "tools/bind_source.h"

#include "tools/bind_checks.h"
#include "tools/bind_document.h"
#include "tools/bind_markup.h"
#include "tools/bind_encoding.h"

namespace selfdoc {

PreparedText PrepareDocumentText(std::string_view source, bool raw, uint8_t left_margin) {
    PreparedText prepared;
    if (raw) {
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
    prepared.text = std::move(marked.text);
    prepared.error = CheckDocumentText(prepared.text, &marked.where);
    if (!prepared.error.empty()) return prepared;
    prepared.diagnostics = CheckAuthorText(prepared.text, marked.where, left_margin);
    return prepared;
}

}  // namespace selfdoc
