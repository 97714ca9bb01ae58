// The process groups of the commands the reader started (printer commands, each in a session of
// its own, where no hang-up of the reader's terminal reaches them). The reader ends them when a
// job gives up on one and when it ends itself, at a terminating signal too.
#pragma once

#include <sys/types.h>

namespace selfdoc {

// Ends the group led by `pid`, which this process started: a terminate, a short grace, then a
// kill; the leader is reaped. False when it could not be reaped (it stays remembered).
bool EndChildGroup(pid_t pid);

// The groups to end at a terminating signal. Remembered from start to reaping.
void RememberChildGroup(pid_t pid);
void ForgetChildGroup(pid_t pid);

// Async-signal-safe: terminates every remembered group, and kills what is left a moment later.
void EndChildGroupsAtSignal();

}  // namespace selfdoc
