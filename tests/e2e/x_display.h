// What the tests that run programs on a virtual X display share: starting a program with a
// given environment, ending it, and an X server (Xvfb) on a display it picks itself.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace selfdoc {

// Starts argv[0] (a path) with exactly `environment`, in `folder` when one is given, with every
// descriptor above 2 closed but `keep_fd`; its process id, or -1.
pid_t SpawnProcess(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& folder = "",
                   int keep_fd = -1);

// Terminates a process SpawnProcess started and waits for it; nothing for an id of 0 or less.
void StopProcess(pid_t pid);

// This process's environment with `extra` after it.
std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& extra);

// Starts the X server `xvfb` with one 800x600 screen on a free display it picks; its display
// name (":N"), or empty when it did not start. `pid` gets its process id either way.
std::string StartVirtualDisplay(const std::string& xvfb,
                                const std::vector<std::string>& environment, pid_t& pid);

}  // namespace selfdoc
