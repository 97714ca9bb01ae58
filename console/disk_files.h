// Disk files of the host system (POSIX), created relative to the current directory: the files
// every machine reaches unless a test plugs in others.
#pragma once

#include "console/devices.h"

namespace selfdoc {

FileDevice& HostDiskFiles();

// The I/O result code for a failed system call's errno.
int IoResultFromErrno(int error_number, int fallback);

}  // namespace selfdoc
