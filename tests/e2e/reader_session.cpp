/*
 * Binds a document into a copy of the reader, runs that copy on an emulated terminal and waits for
 * its first page. The constructor takes these steps in order and stops at the first failure, which
 * it leaves as text in error_.
 */
#include "tests/e2e/reader_session.h"

#include <utility>

namespace selfdoc {

namespace {

BlockDocument WithText(BlockDocument block, const NumberedDocument& document) {
    block.text = document.Text();
    return block;
}

}  // namespace

std::string FirstPageShown(PtyTerminal& terminal, const NumberedDocument& document,
                           bool print_allowed) {
    if (!terminal.Started()) return "not started: " + terminal.Error();
    const std::string difference =
        WaitForFrame(terminal, Frame(document, terminal.Rows(), 1, print_allowed));
    return difference.empty() ? "" : "the first page does not show:\n" + difference;
}

ReaderSession::ReaderSession(const NumberedDocument& document, const std::string& term, int rows)
    : ReaderSession(document, ReaderOn("", term, rows), {}) {}

ReaderSession::ReaderSession(const NumberedDocument& document, TerminalOptions options,
                             BlockDocument block)
    : reader_(kShippedReader, WithText(block, document)) {
    if (!reader_.Ok()) {
        error_ = "not bound: " + reader_.Error();
        return;
    }
    options.program = reader_.Path();
    // Created only once the copy is bound, so after a binding failure terminal_ stays null and
    // Terminal() has nothing to return.
    terminal_ = std::make_unique<PtyTerminal>(options);
    error_ = FirstPageShown(*terminal_, document, block.print_allowed);
}

}  // namespace selfdoc
