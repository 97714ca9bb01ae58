#include "hosts/terminal/tty_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace selfdoc {

TerminalSize ReadTerminalSize(const int* fds, int count, TerminalSize fallback) {
    for (int i = 0; i < count; ++i) {
        winsize ws{};
        if (ioctl(fds[i], TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
            return TerminalSize{ws.ws_col, ws.ws_row};
        }
    }
    return fallback;
}

bool TtyMode::Capture(int fd) {
    captured_ = tcgetattr(fd, &saved_) == 0;
    fd_ = captured_ ? fd : -1;
    return captured_;
}

uint8_t TtyMode::EraseByte() const {
    const cc_t erase = captured_ ? saved_.c_cc[VERASE] : cc_t(0x7F);
    return erase == _POSIX_VDISABLE ? 0x7F : uint8_t(erase);
}

void TtyMode::MakeRaw() {
    if (!captured_) return;
    const termios raw = RawModes();
    while (tcsetattr(fd_, TCSADRAIN, &raw) != 0 && errno == EINTR) {
    }
    raw_ = true;
}

termios TtyMode::RawModes() const {
    termios raw = saved_;
    raw.c_iflag &= ~tcflag_t(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~tcflag_t(OPOST);
    // Signals stay on for the suspend character alone (Ctrl-Z stops the reader, as it stops
    // less); interrupt and quit come as keys, which the reader ignores.
    raw.c_lflag &= ~tcflag_t(ECHO | ECHONL | ICANON | IEXTEN);
    // NOFLSH: the kernel would otherwise flush the output queue as it sends the stop, which can
    // discard the bytes the stop handler writes to give the terminal back.
    raw.c_lflag |= ISIG | NOFLSH;
    raw.c_cc[VINTR] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

void TtyMode::Restore() {
    if (!captured_ || !raw_) return;
    while (tcsetattr(fd_, TCSADRAIN, &saved_) != 0 && errno == EINTR) {
    }
    raw_ = false;
}

}  // namespace selfdoc
