/*
 * Carries text between the UTF-8 the tool works in and the UTF-16 of Windows. ConsoleText puts a
 * converting buffer under std::cerr for its lifetime, while standard output is served by single
 * calls to WriteTextIfConsole. Both ask IsConsole first, so a redirected stream is left alone.
 */
#include "tools/windows_console_text.h"

#include <windows.h>

#include <iostream>
#include <memory>
#include <streambuf>

#include "hosts/windows/windows_text.h"

namespace selfdoc {

namespace {

// Collects UTF-8 text and writes it to the console as UTF-16 at each line end and flush, so
// that no character is split between two writes.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}
    ~ConsoleBuffer() override { sync(); }

protected:
    // No put area is set up, so single characters arrive here one by one. An eof carries no
    // character and is answered with success.
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
        pending_ += traits_type::to_char_type(ch);
        if (ch == '\n') sync();
        return ch;
    }
    std::streamsize xsputn(const char* text, std::streamsize n) override {
        pending_.append(text, size_t(n));
        if (pending_.find('\n') != std::string::npos) sync();
        return n;
    }
    int sync() override {
        if (pending_.empty()) return 0;
        const std::wstring wide = WideFromUtf8(pending_);
        // Cleared before the write, so text is not sent twice if the write fails.
        pending_.clear();
        DWORD written = 0;
        return WriteConsoleW(console_, wide.data(), DWORD(wide.size()), &written, nullptr) ? 0 : -1;
    }

private:
    HANDLE console_;
    std::string pending_;
};

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    // GetConsoleMode fails for a file or a pipe, which is what tells a redirected stream from a
    // console.
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

}  // namespace

struct ConsoleText::State {
    std::unique_ptr<ConsoleBuffer> error_buffer;
    std::streambuf* previous_error_buffer = nullptr;
};

bool WriteTextIfConsole(const std::string& utf8) {
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!IsConsole(output)) return false;
    const std::wstring wide = WideFromUtf8(utf8);
    DWORD written = 0;
    // Empty text on a console counts as written.
    return wide.empty() ||
           WriteConsoleW(output, wide.data(), DWORD(wide.size()), &written, nullptr);
}

std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(Utf8FromWide(argv[i]));
    return arguments;
}

ConsoleText::ConsoleText() : state_(std::make_unique<State>()) {
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (IsConsole(error)) {
        state_->error_buffer = std::make_unique<ConsoleBuffer>(error);
        state_->previous_error_buffer = std::cerr.rdbuf(state_->error_buffer.get());
    }
}

// The old buffer must be back before state_ is destroyed, or std::cerr would point to a freed one;
// the flush first sends what is still pending.
ConsoleText::~ConsoleText() {
    if (state_->error_buffer != nullptr) {
        std::cerr.flush();
        std::cerr.rdbuf(state_->previous_error_buffer);
    }
}

}  // namespace selfdoc
