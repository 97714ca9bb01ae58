// The process groups of the commands the reader started (printer commands, each in a session of
// its own, where no hang-up of the reader's terminal reaches them). A command's leader is kept
// unreaped until its group is ended or found empty, so its number, which names the group, can go
// to no other process meanwhile. The reader ends the groups when a job gives up on one and when
// it ends itself, at a terminating signal too: what a command left in the background goes with
// them (a program that means to outlive the reader leaves the group with setsid).
#pragma once

#include <sys/types.h>

#include <vector>

namespace selfdoc {

// True once the leader `pid` has ended, with its wait status in `status`; it is not reaped. Also
// true, with status 0, when it is not ours to wait for (reaped already).
bool LeaderEnded(pid_t pid, int& status);

// True while a process of the group led by `pid` runs, the leader included (stopped counts as
// running; ended and waiting to be reaped does not). True when the system cannot tell.
bool GroupRuns(pid_t pid);

// Reaps the ended leader of a group in which nothing runs, and forgets the group. False, without
// waiting, while something of it still runs.
bool ReapIfDone(pid_t pid);

// Ends the groups led by `pids`, which this process started, together: a terminate, a short
// grace for every member to end, then a kill; each leader is reaped last. Leaves in `pids` the
// leaders that could not be reaped (they stay remembered).
void EndChildGroups(std::vector<pid_t>& pids);
// The same for one group; false when its leader could not be reaped.
bool EndChildGroup(pid_t pid);

// The groups to end at a terminating signal. Remembered from start to reaping.
void RememberChildGroup(pid_t pid);
void ForgetChildGroup(pid_t pid);

// Async-signal-safe: terminates every remembered group, and kills what is left a moment later.
void EndChildGroupsAtSignal();

}  // namespace selfdoc
