// What Linux tells about a running process in /proc: the CPU time it has used and the most
// memory it has held, and how often it was woken.
#pragma once

#include <sys/types.h>

#include <optional>

namespace selfdoc {

// User plus system CPU time in milliseconds (utime + stime of /proc/PID/stat).
std::optional<double> CpuTimeMs(pid_t pid);
// Peak resident set size in KiB (VmHWM of /proc/PID/status).
std::optional<long> PeakMemoryKib(pid_t pid);
// Context switches so far, voluntary and not (the two *_ctxt_switches of /proc/PID/status): each
// time the process slept and was woken, or was put off the processor.
std::optional<long> ContextSwitches(pid_t pid);

}  // namespace selfdoc
