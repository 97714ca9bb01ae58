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
