#include "console/linux/child_groups.h"

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cerrno>
#include <ctime>

#include "console/linux/stalled_write.h"

namespace selfdoc {

namespace {

// A reader runs one job at a time; a few slots cover commands that outlived their jobs.
constexpr int kSlots = 16;
std::atomic<pid_t> groups[kSlots];

// How long a terminated command may take to end before it is killed, and a killed one to be
// reaped; looked at in steps.
constexpr int kGraceMs = 500;
constexpr int kStepMs = 10;

// The group, or the process alone when it has not made its group yet (just after fork).
void SignalGroup(pid_t pid, int sig) {
    if (kill(-pid, sig) != 0) kill(pid, sig);
}

// True once the process is reaped (or is not ours to wait for).
bool ReapWithin(pid_t pid, int ms) {
    for (int waited = 0;; waited += kStepMs) {
        int status = 0;
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) return true;
        if (waited >= ms) return false;
        SleepMs(kStepMs);
    }
}

}  // namespace

bool EndChildGroup(pid_t pid) {
    if (pid <= 0) return true;
    SignalGroup(pid, SIGTERM);
    SignalGroup(pid, SIGCONT);  // a stopped command must run to take the terminate
    bool reaped = ReapWithin(pid, kGraceMs);
    if (!reaped) {
        SignalGroup(pid, SIGKILL);
        reaped = ReapWithin(pid, kGraceMs);
    }
    if (reaped) ForgetChildGroup(pid);
    return reaped;
}

void RememberChildGroup(pid_t pid) {
    for (std::atomic<pid_t>& slot : groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, pid)) return;
    }
}

void ForgetChildGroup(pid_t pid) {
    for (std::atomic<pid_t>& slot : groups) {
        pid_t expected = pid;
        slot.compare_exchange_strong(expected, 0);
    }
}

void EndChildGroupsAtSignal() {
    bool any = false;
    for (const std::atomic<pid_t>& slot : groups) {
        const pid_t pid = slot.load();
        if (pid > 0) {
            SignalGroup(pid, SIGTERM);
            SignalGroup(pid, SIGCONT);
            any = true;
        }
    }
    if (!any) return;
    const timespec grace{0, 100 * 1000000L};
    nanosleep(&grace, nullptr);
    for (const std::atomic<pid_t>& slot : groups) {
        const pid_t pid = slot.load();
        if (pid > 0) SignalGroup(pid, SIGKILL);
    }
}

}  // namespace selfdoc
