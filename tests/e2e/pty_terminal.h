// A program running on a pseudo-terminal whose output is read by a real terminal emulator
// (libvterm), so that a test sees the screen as a user would: glyphs, colour indices,
// attributes, the cursor and what the program answered. Used by the end-to-end tests and by
// the benchmark; it has no test framework in it.
#pragma once

#include <termios.h>

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>
struct VTerm;
struct VTermScreen;

namespace selfdoc {

struct TerminalOptions {
    std::string program;                 // path of the executable
    std::vector<std::string> arguments;  // after argv[0]
    std::string term = "xterm-256color";
    int rows = 25;
    int columns = 80;
    // Extra NAME=VALUE settings for the program's environment.
    std::vector<std::string> environment;
    // Standard input from /dev/null instead of the terminal, which stays the controlling one.
    bool stdin_from_null = false;
    // The program's current directory; empty: the test's own.
    std::string working_directory;
    // A folder the program runs in as its root, so that it sees no file outside it; empty: the
    // test's own root. `program` and `working_directory` are then paths inside it.
    std::string root_directory;
    // False: the emulator has no alternate screen and ignores the switch to it, as GNU screen
    // does with its default settings.
    bool alternate_screen = true;
};

// Empty when a program can be run with a root folder of its own here (as root, or through a
// user namespace); else why not.
std::string RootDirectoryUnavailable();

// One cell as the emulator holds it. A colour is its palette index, or -1 for the terminal's
// default colour or a direct RGB colour, which is then in fg_rgb / bg_rgb (0xRRGGBB, else -1).
struct ScreenCell {
    char32_t glyph = 0;  // 0 for a cell never written or erased
    int fg = -1;
    int bg = -1;
    long fg_rgb = -1;
    long bg_rgb = -1;
    bool bold = false, blink = false, reverse = false, underline = false;

    bool Blank() const { return glyph == 0 || glyph == U' '; }
};

struct CursorState {
    int row = 0, column = 0;  // 0-based
    bool visible = true;
};

class PtyTerminal {
public:
    using Clock = std::chrono::steady_clock;

    explicit PtyTerminal(const TerminalOptions& options);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    // False when the pseudo-terminal could not be made; Error() says why.
    bool Started() const { return pid_ > 0; }
    const std::string& Error() const { return error_; }
    pid_t Pid() const { return pid_; }
    const std::string& Term() const { return options_.term; }
    int Rows() const { return options_.rows; }
    int Columns() const { return options_.columns; }

    // Writes bytes to the program in one write, as a terminal sends one key.
    bool Send(const std::string& bytes);
    // Gives the terminal a new size, as a user resizing the window does: the program gets
    // SIGWINCH.
    bool Resize(int rows, int columns);
    // Sends the key that the terminal description names `capability` (kcud1, knp, kPRV5...)
    // the way a terminal of this type sends it: with cursor keys in normal mode (the program did
    // not switch on keypad transmit), an "ESC O x" cursor key arrives as "ESC [ x", as xterm
    // and libvterm send it. False when the description has no such key.
    bool SendKey(const std::string& capability);
    // The bytes SendKey would send, or nothing.
    std::optional<std::string> KeyBytes(const std::string& capability);
    // True when the program put the emulator's cursor keys into application mode.
    bool CursorKeysInApplicationMode();

    // Reads and interprets what the program wrote until `condition` holds (checked after every
    // read) or timeout_ms passes; false on timeout.
    bool WaitFor(const std::function<bool()>& condition, int timeout_ms = kDefaultWaitMs);
    // Reads until the program has written nothing for quiet_ms (at most timeout_ms in all).
    void WaitQuiet(int quiet_ms, int timeout_ms = kDefaultWaitMs);
    // Waits for the program to end and reads all it wrote; its exit code (128 + signal when
    // killed), or nothing when it is still running after timeout_ms.
    std::optional<int> WaitExit(int timeout_ms = kDefaultWaitMs);
    bool Exited() const { return exit_code_.has_value(); }

    ScreenCell Cell(int row, int column) const;  // 0-based
    // A row's glyphs as UTF-8, blank and never-written cells as spaces, all columns.
    std::string RowText(int row) const;
    // Every row, numbered, for failure messages.
    std::string Dump() const;
    CursorState Cursor() const;

    // The line discipline's modes as the program left them (read through the master side).
    std::optional<termios> Modes() const;

    int Bells() const { return bells_; }
    // Bytes the program has written to the terminal so far, and the bytes themselves.
    uint64_t BytesReceived() const { return bytes_received_; }
    // When the last bytes from the program were read (the start, before any).
    Clock::time_point LastByteTime() const { return last_byte_time_; }
    const std::string& Received() const { return received_; }

    static constexpr int kDefaultWaitMs = 15000;

private:
    // Reads what is there, waiting up to wait_ms for the first byte; false when nothing came.
    bool Pump(int wait_ms);
    void Feed(const char* bytes, size_t count);
    void ReapIfExited();

    friend struct PtyTerminalCallbacks;

    TerminalOptions options_;
    std::string error_;
    int master_ = -1;
    pid_t pid_ = -1;
    std::optional<int> exit_code_;
    bool hung_up_ = false;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    bool cursor_visible_ = true;
    int bells_ = 0;
    uint64_t bytes_received_ = 0;
    Clock::time_point last_byte_time_ = Clock::now();
    std::string received_;
    // The end of a read that stops inside a UTF-8 sequence, held for the next read.
    std::string unfinished_utf8_;
    // While set, what the emulator would send to the program is kept here instead.
    std::string* captured_output_ = nullptr;
};

}  // namespace selfdoc
