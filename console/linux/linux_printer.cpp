#include "console/linux/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "console/disk_files.h"
extern char** environ;

namespace selfdoc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeviceOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// How long to sleep between tries when poll cannot tell when the device takes data again, and
// between looks at a command that has not ended yet.
constexpr int kRetryStepMs = 10;

void SleepMs(long ms) {
    if (ms <= 0) return;
    timespec step{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&step, &step) != 0 && errno == EINTR) {
    }
}

long MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max<long>(0, long(left.count()));
}

// write() that cannot raise SIGPIPE in this process, whatever its disposition: the signal is
// blocked around the call, and one that the call itself raised is taken off before the mask is
// restored. A SIGPIPE that was pending already is someone else's and stays pending. errno is
// the write's.
ssize_t WriteWithoutSigpipe(int fd, const char* data, size_t size) {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    sigset_t previous_mask;
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous_mask);
    sigset_t pending;
    sigpending(&pending);
    const bool was_pending = sigismember(&pending, SIGPIPE) == 1;

    const ssize_t n = write(fd, data, size);
    const int write_errno = errno;

    if (n < 0 && write_errno == EPIPE && !was_pending) {
        const timespec no_wait{0, 0};
        while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
    errno = write_errno;
    return n;
}

// A job's stream on a nonblocking descriptor. Once a write has made no progress for the stall
// timeout, the stream counts as stalled and every later write fails at once, so a printer that
// stopped taking data costs the reader one timeout per job, not one per write.
class StreamJob : public OutputSink {
public:
    StreamJob(int fd, int stall_timeout_ms) : fd_(fd), stall_timeout_ms_(stall_timeout_ms) {}
    ~StreamJob() override {
        if (fd_ >= 0) close(fd_);
    }

    int Write(std::string_view bytes) override {
        if (stalled_) return io_result::kWriteFault;
        if (fd_ < 0) return io_result::kFileNotOpen;
        size_t done = 0;
        auto deadline = Clock::now() + std::chrono::milliseconds(stall_timeout_ms_);
        // Poll said "writable" since the last progress. When a write then still takes nothing,
        // poll tells nothing on this device (a parallel port driver reports always-writable):
        // sleep between tries instead of spinning.
        bool poll_is_blind = false;
        while (done < bytes.size()) {
            const ssize_t n = WriteWithoutSigpipe(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
                deadline = Clock::now() + std::chrono::milliseconds(stall_timeout_ms_);
                poll_is_blind = false;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                return IoResultFromErrno(errno, io_result::kWriteFault);
            }
            // Nothing taken: wait for room until the deadline.
            const long left_ms = MsUntil(deadline);
            if (left_ms <= 0) {
                stalled_ = true;
                return io_result::kWriteFault;
            }
            if (poll_is_blind) {
                SleepMs(std::min<long>(kRetryStepMs, left_ms));
                continue;
            }
            pollfd watch{fd_, POLLOUT, 0};
            const int ready = poll(&watch, 1, int(std::min<long>(left_ms, 1L << 30)));
            if (ready > 0) {
                // Writable, or an error or hang-up that the next write reports.
                poll_is_blind = (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
            } else if (ready < 0 && errno != EINTR) {
                return IoResultFromErrno(errno, io_result::kWriteFault);
            }
        }
        return io_result::kOk;
    }

protected:
    // Closes the descriptor; 0 or an I/O result code.
    int CloseStream() {
        const int fd = fd_;
        fd_ = -1;
        if (fd < 0) return io_result::kFileNotOpen;
        return close(fd) == 0 || errno == EINTR ? io_result::kOk
                                                : IoResultFromErrno(errno, io_result::kWriteFault);
    }

private:
    int fd_;
    int stall_timeout_ms_;
    bool stalled_ = false;
};

// A job to a device, a plain file or a FIFO.
class DeviceJob : public StreamJob {
public:
    using StreamJob::StreamJob;
    int Close() override { return CloseStream(); }
};

// Reaps the commands that have ended since; never waits.
void ReapEnded(std::vector<pid_t>& running) {
    std::erase_if(running, [](pid_t pid) {
        int status = 0;
        pid_t got;
        do {
            got = waitpid(pid, &status, WNOHANG);
        } while (got < 0 && errno == EINTR);
        return got != 0;  // ended and reaped, or not ours to wait for any more
    });
}

// A job to a command: the stream goes to its standard input. Closing it waits for the command,
// for at most the stall timeout; one still running then is left to finish on its own.
class CommandJob : public StreamJob {
public:
    CommandJob(int fd, int stall_timeout_ms, pid_t pid, std::shared_ptr<std::vector<pid_t>> running)
        : StreamJob(fd, stall_timeout_ms),
          stall_timeout_ms_(stall_timeout_ms),
          pid_(pid),
          running_(std::move(running)) {}

    ~CommandJob() override {
        if (pid_ > 0) {
            CloseStream();
            LeaveRunning();
        }
    }

    int Close() override {
        CloseStream();  // the command sees the end of its input
        const pid_t pid = pid_;
        pid_ = -1;
        if (pid <= 0) return io_result::kFileNotOpen;
        const auto deadline = Clock::now() + std::chrono::milliseconds(stall_timeout_ms_);
        for (;;) {
            int status = 0;
            const pid_t got = waitpid(pid, &status, WNOHANG);
            if (got == pid) {
                return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? io_result::kOk
                                                                     : io_result::kWriteFault;
            }
            if (got < 0 && errno == EINTR) continue;
            // Reaped by someone else (SIGCHLD ignored): the status is unknown.
            if (got < 0) return io_result::kOk;
            const long left_ms = MsUntil(deadline);
            if (left_ms <= 0) {
                pid_ = pid;
                LeaveRunning();
                return io_result::kWriteFault;
            }
            SleepMs(std::min<long>(kRetryStepMs, left_ms));
        }
    }

private:
    void LeaveRunning() {
        running_->push_back(pid_);
        pid_ = -1;
        ReapEnded(*running_);
    }

    int stall_timeout_ms_;
    pid_t pid_;
    std::shared_ptr<std::vector<pid_t>> running_;
};

// Opens a printer path for writing without waiting: a FIFO nobody reads fails (ENXIO) instead
// of blocking, and a missing path is never created. -1 with errno set when it cannot.
int OpenDevice(const std::string& path) {
    int fd;
    do {
        fd = open(path.c_str(), kDeviceOpenFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Starts /bin/sh -c `command` with its standard input on a new pipe; the write end, nonblocking,
// in `write_fd`. The command runs in a session of its own without a controlling terminal, with
// standard output and error on /dev/null, default signal handling, no blocked signals and no
// other descriptor of ours, so it can neither read the reader's keys nor draw on its screen.
pid_t StartCommand(const std::string& command, int& write_fd) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return -1;

    // Everything the child needs is ready before fork: between fork and exec only
    // async-signal-safe calls.
    char* const argv[] = {const_cast<char*>("sh"), const_cast<char*>("-c"),
                          const_cast<char*>(command.c_str()), nullptr};
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigset_t no_signals;
    sigemptyset(&no_signals);

    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        for (int sig = 1; sig < NSIG; ++sig) {
            if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &default_action, nullptr);
        }
        sigprocmask(SIG_SETMASK, &no_signals, nullptr);
        if (ends[0] == STDIN_FILENO) {
            fcntl(STDIN_FILENO, F_SETFD, 0);
        } else if (dup2(ends[0], STDIN_FILENO) < 0) {
            _exit(127);
        }
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd < 0 || dup2(null_fd, STDOUT_FILENO) < 0 || dup2(null_fd, STDERR_FILENO) < 0) {
            _exit(127);
        }
        // Opened without close-on-exec: it may itself be 1 or 2 when those were closed.
        closefrom(3);
        execve("/bin/sh", argv, environ);
        _exit(127);
    }

    const int fork_errno = errno;
    close(ends[0]);
    if (pid < 0) {
        close(ends[1]);
        errno = fork_errno;
        return -1;
    }
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    write_fd = ends[1];
    return pid;
}

bool IsCommand(const std::string& target) { return !target.empty() && target[0] == '|'; }

}  // namespace

LinuxPrinter::LinuxPrinter(std::string target, int stall_timeout_ms)
    : target_(target.empty() ? std::string("/dev/lp0") : std::move(target)),
      stall_timeout_ms_(stall_timeout_ms),
      running_commands_(std::make_shared<std::vector<pid_t>>()) {}

LinuxPrinter::~LinuxPrinter() {
    if (held_fd_ >= 0) close(held_fd_);
    ReapEnded(*running_commands_);
}

uint8_t LinuxPrinter::Status() {
    if (IsCommand(target_)) return printer_status::kReady;

    // The new descriptor is opened before the earlier one goes, so a FIFO's reader never sees
    // its writers gone between two looks at the status.
    const int fd = OpenDevice(target_);
    if (held_fd_ >= 0) close(held_fd_);
    held_fd_ = fd;
    if (fd < 0) return printer_status::kIoError;

    int lines = 0;
    if (ioctl(fd, LPGETSTATUS, &lines) == 0) return BiosStatusFromLinuxStatus(lines);
    return printer_status::kReady;  // not a parallel port: a plain file or a FIFO takes data
}

std::unique_ptr<OutputSink> LinuxPrinter::StartJob(int& result) {
    ReapEnded(*running_commands_);

    if (IsCommand(target_)) {
        int write_fd = -1;
        const pid_t pid = StartCommand(target_.substr(1), write_fd);
        if (pid < 0) {
            result = io_result::kWriteFault;
            return nullptr;
        }
        result = io_result::kOk;
        return std::make_unique<CommandJob>(write_fd, stall_timeout_ms_, pid, running_commands_);
    }

    int fd = held_fd_;
    held_fd_ = -1;
    if (fd < 0) fd = OpenDevice(target_);
    if (fd < 0) {
        result = IoResultFromErrno(errno, io_result::kWriteFault);
        return nullptr;
    }
    result = io_result::kOk;
    return std::make_unique<DeviceJob>(fd, stall_timeout_ms_);
}

std::string PrinterSettingFromEnvironment() {
    const char* value = std::getenv("SELFDOC_LPT1");
    return value != nullptr ? std::string(value) : std::string();
}

uint8_t BiosStatusFromLinuxStatus(int lp_status) {
    uint8_t status = uint8_t(lp_status & (LP_PBUSY | LP_PACK | LP_POUTPA | LP_PSELECD));
    if ((lp_status & LP_PERRORP) == 0) status |= printer_status::kIoError;
    return status;
}

}  // namespace selfdoc
