// Writing to a descriptor that may stop taking data (a printer, a FIFO whose reader stopped, a
// pipe to a command): the descriptor is nonblocking, and a write that makes no progress for the
// stall timeout fails, as does every later write through the same writer, so that a device that
// stopped costs the reader one timeout per job, not one per write. While it waits, the writer
// asks the caller's give-up check, so the user can end the wait at once.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

namespace selfdoc {

class StallingWriter {
public:
    explicit StallingWriter(int stall_timeout_ms) : stall_timeout_ms_(stall_timeout_ms) {}

    // Writes all of `bytes` to the nonblocking `fd`; an I/O result code, 0 when all went out.
    // SIGPIPE is never raised in this process: a reader that is gone gives a write fault.
    int Write(int fd, std::string_view bytes, const std::function<bool()>& give_up);

    bool Stalled() const { return stalled_; }

private:
    int stall_timeout_ms_;
    bool stalled_ = false;
};

// Sleeps for ms milliseconds, resuming after signals.
void SleepMs(long ms);

}  // namespace selfdoc
