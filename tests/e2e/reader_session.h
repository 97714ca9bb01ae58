// The start-up the end-to-end tests share: a copy of the reader bound with a numbered document,
// started on an emulated terminal, with its first page on screen.
#pragma once

#include <memory>
#include <string>

#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

// Empty when the terminal's program started and shows the first page of `document` (body line 1
// on row 2) on the terminal's rows; else what went wrong.
std::string FirstPageShown(PtyTerminal& terminal, const NumberedDocument& document,
                           bool print_allowed = false);

// The shipped reader bound with `document` (the other fields from `block`), started on the
// terminal `options` describe (their program, which may be left empty, becomes the bound copy),
// past its first page.
class ReaderSession {
public:
    explicit ReaderSession(const NumberedDocument& document,
                           const std::string& term = "xterm-256color", int rows = 25);
    ReaderSession(const NumberedDocument& document, TerminalOptions options, BlockDocument block);
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // Empty when the copy was bound, started and showed its first page; else what went wrong.
    const std::string& Error() const { return error_; }
    PtyTerminal& Terminal() { return *terminal_; }  // once Error() is empty

private:
    BoundReader reader_;
    std::unique_ptr<PtyTerminal> terminal_;
    std::string error_;
};

}  // namespace selfdoc
