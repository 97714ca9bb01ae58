#include "hosts/terminal/signal_guard.h"

#include "hosts/linux/child_groups.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace selfdoc {

namespace {

// Signals that end the process: from outside, and the crash signals, whose default action then
// follows once the terminal is back.
constexpr int kTerminatingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGSEGV,
                                       SIGBUS,  SIGFPE, SIGILL, SIGABRT};
constexpr size_t kRestoreCapacity = 256;

// Two buffers: the handler reads the one `active` names while the other is being filled.
struct RestoreBuffer {
    char bytes[kRestoreCapacity];
    size_t size = 0;
};
RestoreBuffer restore_buffers[2];
std::atomic<int> active_buffer{0};

// What a stop (SIGTSTP) undoes and a continue puts back: the raw modes and the bytes that take
// the screen over again. Set before the handlers can run.
RestoreBuffer resume_bytes;
termios raw_modes{};
bool raw_modes_known = false;
// The raw modes with reads that return at once: set by a notice, so that a read waiting for a
// key, or about to, returns and the loop sees the notice.
termios waking_modes{};

// Notices given (by the handlers) and taken (by the loop).
std::atomic<unsigned> notices_given{0};
unsigned notices_taken = 0;
// Set while the terminal is in the raw modes, the only time a notice may change them.
std::atomic<bool> wake_reads{false};

int output_fd = -1;
int terminal_fd = -1;
termios terminal_modes{};
int resize_pipe[2] = {-1, -1};
bool guarded = false;
struct sigaction previous_terminating[std::size(kTerminatingSignals)];
struct sigaction previous_winch;
struct sigaction previous_pipe;
struct sigaction previous_stop;

void WriteAll(const RestoreBuffer& buffer) {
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
}

void NoticeToLoop() {
    notices_given.fetch_add(1);
    const char byte = 1;
    if (write(resize_pipe[1], &byte, 1) < 0) {
        // The pipe is full: a notice is pending anyway.
    }
    if (terminal_fd >= 0 && raw_modes_known && wake_reads.load())
        tcsetattr(terminal_fd, TCSANOW, &waking_modes);
}

void OnStop(int);

void InstallStopHandler(struct sigaction* previous) {
    struct sigaction stop {};
    sigemptyset(&stop.sa_mask);
    stop.sa_handler = OnStop;
    stop.sa_flags = SA_RESTART;
    sigaction(SIGTSTP, &stop, previous);
}

// SIGTSTP from outside: the terminal is given back while the reader is stopped, and taken over
// again, with the screen drawn anew, when it continues.
void OnStop(int) {
    const int saved_errno = errno;
    WriteAll(restore_buffers[active_buffer.load()]);
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSADRAIN, &terminal_modes);
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop_only, previous_mask;
    sigemptyset(&stop_only);
    sigaddset(&stop_only, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_only, &previous_mask);
    raise(SIGTSTP);  // stops here until SIGCONT
    sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
    InstallStopHandler(nullptr);
    if (terminal_fd >= 0 && raw_modes_known) tcsetattr(terminal_fd, TCSADRAIN, &raw_modes);
    WriteAll(resume_bytes);
    NoticeToLoop();  // what the terminal shows now is unknown: the next frame draws it all
    errno = saved_errno;
}

void OnTerminatingSignal(int sig) {
    const int saved_errno = errno;
    WriteAll(restore_buffers[active_buffer.load()]);
    if (terminal_fd >= 0) tcsetattr(terminal_fd, TCSADRAIN, &terminal_modes);
    // A printer command runs in a session of its own, which the reader's end would not reach.
    EndChildGroupsAtSignal();
    // Die of the signal itself, so the parent sees 128 + signal.
    signal(sig, SIG_DFL);
    raise(sig);
    errno = saved_errno;
}

void OnWindowChange(int) {
    const int saved_errno = errno;
    NoticeToLoop();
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
        if (previous_terminating[i].sa_handler == SIG_IGN)
            sigaction(kTerminatingSignals[i], &previous_terminating[i], nullptr);
    }
    // Not restarted: a read waiting for a key returns at the window change.
    struct sigaction winch {};
    sigemptyset(&winch.sa_mask);
    winch.sa_handler = OnWindowChange;
    winch.sa_flags = 0;
    sigaction(SIGWINCH, &winch, &previous_winch);
    // A printer command that ends early must make the write fail (and show in the I/O result),
    // not end the reader with the terminal still raw.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previous_pipe);
    InstallStopHandler(&previous_stop);
    // A stop the user had switched off stays off.
    if (previous_stop.sa_handler == SIG_IGN) sigaction(SIGTSTP, &previous_stop, nullptr);
    guarded = true;
}

void SetResumeState(const std::string& bytes, const termios& raw) {
    // Only while no handler can read them: before the handlers go in.
    resume_bytes.size = std::min(bytes.size(), kRestoreCapacity);
    std::memcpy(resume_bytes.bytes, bytes.data(), resume_bytes.size);
    raw_modes = raw;
    waking_modes = raw;
    waking_modes.c_cc[VMIN] = 0;
    waking_modes.c_cc[VTIME] = 0;
    raw_modes_known = true;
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
    sigaction(SIGTSTP, &previous_stop, nullptr);
    guarded = false;
}

int ResizeNoticeFd() { return resize_pipe[0]; }

void SetReadsWakeable(bool raw) { wake_reads.store(raw); }

bool ResizeNoticePending() { return notices_given.load() != notices_taken; }

bool TakeResizeNotice() {
    const unsigned given = notices_given.load();
    if (given == notices_taken) return false;
    char buffer[64];
    while (read(resize_pipe[0], buffer, sizeof buffer) > 0) {
    }
    // Reads wait for a key again; a notice that comes meanwhile counts as not taken.
    if (guarded && terminal_fd >= 0 && raw_modes_known && wake_reads.load()) {
        while (tcsetattr(terminal_fd, TCSANOW, &raw_modes) != 0 && errno == EINTR) {
        }
    }
    notices_taken = given;
    return true;
}

}  // namespace selfdoc
