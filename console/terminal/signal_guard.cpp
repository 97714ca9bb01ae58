#include "console/terminal/signal_guard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Signals that end the process: from outside, and the crash signals, whose default action then
// follows once the terminal is back.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kRestoreCapacity = 256;

// Two buffers: the handler reads the one `active` names while the other is being filled.
struct RestoreBuffer {
    char bytes[kRestoreCapacity];
    size_t size = 0;
};
RestoreBuffer restore_buffers[2];
std::atomic<int> active_buffer{0};

int output_fd = -1;
int terminal_fd = -1;
termios terminal_modes{};
int resize_pipe[2] = {-1, -1};
bool guarded = false;
struct sigaction previous_terminating[std::size(kTerminatingSignals)];
struct sigaction previous_winch;
struct sigaction previous_pipe;

void OnTerminatingSignal(int sig) {
    const int saved_errno = errno;
    const RestoreBuffer& buffer = restore_buffers[active_buffer.load()];
    size_t done = 0;
    while (done < buffer.size) {
        const ssize_t n = write(output_fd, buffer.bytes + done, buffer.size - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSADRAIN, &terminal_modes);
    // Die of the signal itself, so the parent sees 128 + signal.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved_errno;
}

void OnWindowChange(int) {
    const int saved_errno = errno;
    const char byte = 1;
    if (write(resize_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a notice is pending anyway.
    }
    errno = saved_errno;
}

}  // namespace

void GuardSignals(int out_fd, int tty_fd, const termios& saved_modes) {
    if (guarded) return;
    output_fd = out_fd;
    terminal_fd = tty_fd;
    terminal_modes = saved_modes;
    if (resize_pipe[0] < 0 && pipe(resize_pipe) == 0) {
        for (int fd : resize_pipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (int sig : kTerminatingSignals) sigaddset(&action.sa_mask, sig);
    action.sa_handler = OnTerminatingSignal;
    for (size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
        sigaction(kTerminatingSignals[i], &action, &previous_terminating[i]);
        // A signal the user had ignored (nohup) stays ignored.
        if (previous_terminating[i].sa_handler == SIG_IGN) sigaction(kTerminatingSignals[i], &previous_terminating[i], nullptr);
    }
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = OnWindowChange;
    winch.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &winch, &previous_winch);
    // A printer command that ends early must make the write fail (and show in the I/O result),
    // not end the reader with the terminal still raw.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe);
    guarded = true;
}

void SetRestoreBytes(const std::string& bytes) {
    const int next = 1 - active_buffer.load();
    RestoreBuffer& buffer = restore_buffers[next];
    buffer.size = std::min(bytes.size(), kRestoreCapacity);
    std::memcpy(buffer.bytes, bytes.data(), buffer.size);
    active_buffer.store(next);
}

void ReleaseSignals() {
    if (!guarded) return;
    for (size_t i = 0; i < std::size(kTerminatingSignals); ++i) {
        sigaction(kTerminatingSignals[i], &previous_terminating[i], nullptr);
    }
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGPIPE, &previous_pipe, nullptr);
    guarded = false;
}

int ResizeNoticeFd() { return resize_pipe[0]; }

bool TakeResizeNotice() {
    if (resize_pipe[0] < 0) return false;
    bool any = false;
    char buffer[64];
    while (read(resize_pipe[0], buffer, sizeof buffer) > 0) any = true;
    return any;
}
