// What Linux tells about a running process in /proc: the CPU time it has used and the most
// memory it has held.
#pragma once

#include <sys/types.h>

#include <optional>

// User plus system CPU time in milliseconds (utime + stime of /proc/PID/stat).
std::optional<double> CpuTimeMs(pid_t pid);
// Peak resident set size in KiB (VmHWM of /proc/PID/status).
std::optional<long> PeakMemoryKib(pid_t pid);
