// The terminal device's own modes: raw input and output for the time the reader owns the
// screen, and the size of the window.
#pragma once

#include <termios.h>

#include <cstdint>

namespace selfdoc {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// The window size the tty reports (TIOCGWINSZ) on the first of `fds` that answers with a
// non-zero size; `fallback` when none does.
TerminalSize ReadTerminalSize(const int* fds, int count, TerminalSize fallback);

class TtyMode {
public:
    // Remembers the modes of `fd`; false when it is no terminal.
    bool Capture(int fd);
    bool IsCaptured() const { return captured_; }
    int Fd() const { return fd_; }
    const termios& SavedModes() const { return saved_; }
    // The erase character (what the Backspace key sends); DEL when it is unset.
    uint8_t EraseByte() const;

    // Keys arrive byte by byte, unechoed, with no signal, flow-control or CR/LF translation;
    // output bytes go out as they are.
    void MakeRaw();
    // The modes MakeRaw sets.
    termios RawModes() const;
    void Restore();

private:
    bool captured_ = false;
    bool raw_ = false;
    int fd_ = -1;
    termios saved_{};
};

}  // namespace selfdoc
