#include "hosts/linux/child_groups.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "hosts/linux/stalled_write.h"

namespace selfdoc {

namespace {

// A reader runs one job at a time; the slots cover the commands whose background work still runs.
constexpr int kSlots = 64;
std::atomic<pid_t> groups[kSlots];

// How long a terminated group may take to end before it is killed, and a killed one to go;
// looked at in steps.
constexpr int kGraceMs = 500;
constexpr int kStepMs = 10;

// The group, or the process alone when it has not made its group yet (just after fork).
void SignalGroup(pid_t pid, int sig) {
    if (kill(-pid, sig) != 0) kill(pid, sig);
}

// The process group and state of process `pid_text` from /proc/PID/stat
// ("pid (comm) state ppid pgrp ..."); false when it is gone or unreadable.
bool ReadGroupAndState(const char* pid_text, long& group, char& state) {
    const std::string path = std::string("/proc/") + pid_text + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0) return false;
    text[got] = '\0';
    // The command name may hold anything, blanks and parentheses too: it ends at the last ')'.
    const char* after_name = nullptr;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == ')') after_name = p + 1;
    if (after_name == nullptr) return false;
    char* end = nullptr;
    const char* p = after_name;
    while (*p == ' ') ++p;
    state = *p;
    if (state == '\0') return false;
    std::strtol(p + 1, &end, 10);  // the parent
    if (end == p + 1) return false;
    const char* group_start = end;
    group = std::strtol(group_start, &end, 10);
    return end != group_start;
}

// True when a process other than a dead one (ended, waiting to be reaped) is in group `pgid`;
// true as well when /proc cannot be read.
bool GroupHasLiveMember(pid_t pgid) {
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return true;
    bool live = false;
    while (const dirent* entry = readdir(proc)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        long group = 0;
        char state = 0;
        if (ReadGroupAndState(entry->d_name, group, state) && group == pgid && state != 'Z' &&
            state != 'X') {
            live = true;
            break;
        }
    }
    closedir(proc);
    return live;
}

using Clock = std::chrono::steady_clock;

// Waits until nothing of any of the groups runs, or the deadline; true when nothing does.
bool AwaitGroupsEnded(const std::vector<pid_t>& pids, Clock::time_point deadline) {
    for (;;) {
        if (std::none_of(pids.begin(), pids.end(), GroupRuns)) return true;
        if (Clock::now() >= deadline) return false;
        SleepMs(kStepMs);
    }
}

}  // namespace

bool LeaderEnded(pid_t pid, int& status) {
    siginfo_t info{};
    int got;
    do {
        got = waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT);
    } while (got < 0 && errno == EINTR);
    status = 0;
    if (got < 0) return true;            // not ours to wait for
    if (info.si_pid == 0) return false;  // still running
    status = info.si_code == CLD_EXITED ? W_EXITCODE(info.si_status, 0) : info.si_status;
    return true;
}

bool GroupRuns(pid_t pid) {
    int status = 0;
    return !LeaderEnded(pid, status) || GroupHasLiveMember(pid);
}

bool ReapIfDone(pid_t pid) {
    if (GroupRuns(pid)) return false;
    int status = 0;
    pid_t got;
    do {
        got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    ForgetChildGroup(pid);
    return true;
}

void EndChildGroups(std::vector<pid_t>& pids) {
    std::erase_if(pids, [](pid_t pid) { return pid <= 0 || ReapIfDone(pid); });
    if (pids.empty()) return;
    for (const pid_t pid : pids) {
        SignalGroup(pid, SIGTERM);
        SignalGroup(pid, SIGCONT);  // a stopped command must run to take the terminate
    }
    if (!AwaitGroupsEnded(pids, Clock::now() + std::chrono::milliseconds(kGraceMs))) {
        for (const pid_t pid : pids) SignalGroup(pid, SIGKILL);
        AwaitGroupsEnded(pids, Clock::now() + std::chrono::milliseconds(kGraceMs));
    }
    std::erase_if(pids, ReapIfDone);
}

bool EndChildGroup(pid_t pid) {
    std::vector<pid_t> one{pid};
    EndChildGroups(one);
    return one.empty();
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
