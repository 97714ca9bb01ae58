#include "hosts/linux/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>

#include "hosts/linux/child_groups.h"
#include "hosts/linux/command_lookup.h"
#include "hosts/linux/errno_results.h"
#include "hosts/linux/stalled_write.h"
extern char** environ;

namespace selfdoc {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDeviceOpenFlags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
// How long to sleep between looks at a command that has not ended yet.
constexpr int kRetryStepMs = 10;

long MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max<long>(0, long(left.count()));
}

// A job's stream on a nonblocking descriptor, under the stall rule.
class StreamJob : public OutputSink {
public:
    StreamJob(int fd, int stall_timeout_ms) : fd_(fd), writer_(stall_timeout_ms) {}
    ~StreamJob() override {
        if (fd_ >= 0) close(fd_);
    }

    int Write(std::string_view bytes) override { return writer_.Write(fd_, bytes, GiveUpCheck()); }

protected:
    // Closes the descriptor; 0 or an I/O result code.
    int CloseStream() {
        const int fd = fd_;
        fd_ = -1;
        if (fd < 0) return io_result::kFileNotOpen;
        return close(fd) == 0 || errno == EINTR ? io_result::kOk
                                                : IoResultFromErrno(errno, io_result::kWriteFault);
    }
    bool Stalled() const { return writer_.Stalled(); }

private:
    int fd_;
    StallingWriter writer_;
};

// A job to a device, a plain file or a FIFO.
class DeviceJob : public StreamJob {
public:
    using StreamJob::StreamJob;
    int Close() override { return CloseStream(); }
};

// Reaps the commands whose groups have ended since; never waits.
void ReapEnded(std::vector<pid_t>& groups) { std::erase_if(groups, ReapIfDone); }

// A job to a command: the stream goes to its standard input. Closing it waits for the command,
// for at most the stall timeout, and its exit status is the job's result. A job that gives up
// on its command (a stalled stream, the timeout, the user's Esc) ends the command's process
// group rather than leave it running; the group of a command that ended with something of it
// still running goes to the printer, which ends it at the latest when it goes itself.
class CommandJob : public StreamJob {
public:
    CommandJob(int fd, int stall_timeout_ms, pid_t pid, std::shared_ptr<std::vector<pid_t>> groups)
        : StreamJob(fd, stall_timeout_ms),
          stall_timeout_ms_(stall_timeout_ms),
          pid_(pid),
          groups_(std::move(groups)) {}

    ~CommandJob() override {
        if (pid_ > 0) {
            CloseStream();
            GiveUp();
        }
    }

    int Close() override {
        CloseStream();  // the command sees the end of its input
        if (pid_ <= 0) return io_result::kFileNotOpen;
        if (Stalled()) {
            GiveUp();
            return io_result::kWriteFault;
        }
        const auto deadline = Clock::now() + std::chrono::milliseconds(stall_timeout_ms_);
        for (;;) {
            int status = 0;
            if (LeaderEnded(pid_, status)) {
                HandOver();
                return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? io_result::kOk
                                                                     : io_result::kWriteFault;
            }
            const long left_ms = MsUntil(deadline);
            if (left_ms <= 0 || GivenUp()) {
                GiveUp();
                return io_result::kWriteFault;
            }
            SleepMs(std::min<long>(kRetryStepMs, left_ms));
        }
    }

private:
    // The command has ended: its group is reaped now if nothing of it runs, else by the printer.
    void HandOver() {
        if (!ReapIfDone(pid_)) groups_->push_back(pid_);
        pid_ = -1;
        ReapEnded(*groups_);
    }

    // Ends the command's group; one that cannot be reaped yet is looked at again later.
    void GiveUp() {
        if (!EndChildGroup(pid_)) groups_->push_back(pid_);
        pid_ = -1;
        ReapEnded(*groups_);
    }

    int stall_timeout_ms_;
    pid_t pid_;
    std::shared_ptr<std::vector<pid_t>> groups_;
};

// Opens a printer path for writing without waiting: a FIFO nobody reads fails (ENXIO) instead
// of blocking. A missing path is created as a plain file when `create` says so, as printing to
// a file does. -1 with errno set when it cannot.
int OpenDevice(const std::string& path, bool create) {
    int fd;
    do {
        fd = create ? open(path.c_str(), kDeviceOpenFlags | O_CREAT, 0666)
                    : open(path.c_str(), kDeviceOpenFlags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// True when a file of that path can be created: the folder it names is one we may write in.
bool FolderTakesNewFile(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// A command's exit status is its job's result, so the system must not reap the commands by
// itself: SIGCHLD ignored, as a parent may leave it across exec, goes back to the default.
void KeepExitStatuses() {
    struct sigaction current {};
    if (sigaction(SIGCHLD, nullptr, &current) != 0) return;
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    if (!ignored && (current.sa_flags & SA_NOCLDWAIT) == 0) return;
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(SIGCHLD, &default_action, nullptr);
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
    RememberChildGroup(pid);
    fcntl(ends[1], F_SETFL, fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    write_fd = ends[1];
    return pid;
}

bool IsCommand(const std::string& target) { return !target.empty() && target[0] == '|'; }

}  // namespace

LinuxPrinter::LinuxPrinter(std::string target, int stall_timeout_ms)
    : target_(target.empty() ? std::string("/dev/lp0") : std::move(target)),
      stall_timeout_ms_(stall_timeout_ms),
      creates_file_(!IsCommand(target_) && target_ != "/dev/lp0"),
      command_groups_(std::make_shared<std::vector<pid_t>>()) {}

LinuxPrinter::~LinuxPrinter() {
    if (held_fd_ >= 0) close(held_fd_);
    // The reader ends: nothing of the commands of its jobs is left running.
    EndChildGroups(*command_groups_);
    command_groups_->clear();
}

uint8_t LinuxPrinter::Status() {
    // A command whose program is nowhere to be found would take nothing: the job is refused
    // before any of it is sent. Whether the rest of the line can run, only its end tells.
    if (IsCommand(target_)) {
        return LookUpCommand(std::string_view(target_).substr(1), std::getenv("PATH")) ==
                       CommandLookup::kMissing
                   ? printer_status::kIoError
                   : printer_status::kReady;
    }

    // The new descriptor is opened before the earlier one goes, so a FIFO's reader never sees
    // its writers gone between two looks at the status.
    const int fd = OpenDevice(target_, false);
    const int open_errno = errno;
    if (held_fd_ >= 0) close(held_fd_);
    held_fd_ = fd;
    if (fd < 0) {
        // A file yet to be made is made by the job, so a job left at a question leaves nothing.
        return creates_file_ && open_errno == ENOENT && FolderTakesNewFile(target_)
                   ? printer_status::kReady
                   : printer_status::kIoError;
    }

    int lines = 0;
    if (ioctl(fd, LPGETSTATUS, &lines) == 0) return BiosStatusFromLinuxStatus(lines);
    return printer_status::kReady;  // not a parallel port: a plain file or a FIFO takes data
}

std::unique_ptr<OutputSink> LinuxPrinter::StartJob(int& result) {
    ReapEnded(*command_groups_);

    if (IsCommand(target_)) {
        KeepExitStatuses();
        int write_fd = -1;
        const pid_t pid = StartCommand(target_.substr(1), write_fd);
        if (pid < 0) {
            result = io_result::kWriteFault;
            return nullptr;
        }
        result = io_result::kOk;
        return std::make_unique<CommandJob>(write_fd, stall_timeout_ms_, pid, command_groups_);
    }

    int fd = held_fd_;
    held_fd_ = -1;
    if (fd < 0) fd = OpenDevice(target_, creates_file_);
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
