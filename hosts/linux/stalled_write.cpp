#include "hosts/linux/stalled_write.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "console/devices.h"
#include "hosts/linux/errno_results.h"

namespace selfdoc {

namespace {

using Clock = std::chrono::steady_clock;

// How long one wait for room lasts before the give-up check is asked again, and the pause
// between tries when poll cannot tell when the device takes data again. Both block: a stalled
// device costs a few wake-ups a second, never a busy loop.
constexpr int kWaitSliceMs = 50;
constexpr int kRetryStepMs = 10;

long MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max<long>(0, long(left.count()));
}

}  // namespace

void SleepMs(long ms) {
    if (ms <= 0) return;
    timespec step{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&step, &step) != 0 && errno == EINTR) {
    }
}

namespace {

// write() that cannot raise SIGPIPE in this process, whatever its disposition; errno is the
// write's. The signal is blocked around the call, and one that the call itself raised is taken off
// before the mask is restored. A SIGPIPE that was pending already is someone else's and stays
// pending.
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

}  // namespace

int StallingWriter::Write(int fd, std::string_view bytes, const std::function<bool()>& give_up) {
    if (stalled_) return io_result::kWriteFault;
    if (fd < 0) return io_result::kFileNotOpen;
    size_t done = 0;
    auto deadline = Clock::now() + std::chrono::milliseconds(stall_timeout_ms_);
    // Poll said "writable" since the last progress. When a write then still takes nothing, poll
    // tells nothing on this device (a parallel port driver reports always-writable): sleep
    // between tries instead of spinning.
    bool poll_is_blind = false;
    while (done < bytes.size()) {
        const ssize_t n = WriteWithoutSigpipe(fd, bytes.data() + done, bytes.size() - done);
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
        // Nothing taken: wait for room until the deadline, unless the user gives up first.
        const long left_ms = MsUntil(deadline);
        if (left_ms <= 0 || (give_up && give_up())) {
            stalled_ = true;
            return io_result::kWriteFault;
        }
        if (poll_is_blind) {
            SleepMs(std::min<long>(kRetryStepMs, left_ms));
            continue;
        }
        pollfd watch{fd, POLLOUT, 0};
        const int ready = poll(&watch, 1, int(std::min<long>(left_ms, kWaitSliceMs)));
        if (ready > 0) {
            // Writable, or an error or hang-up that the next write reports.
            poll_is_blind = (watch.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0;
        } else if (ready < 0 && errno != EINTR) {
            return IoResultFromErrno(errno, io_result::kWriteFault);
        }
    }
    return io_result::kOk;
}

}  // namespace selfdoc
