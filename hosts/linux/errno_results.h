// The I/O result codes (console/devices.h) for the errors of the system calls.
#pragma once

namespace selfdoc {

// The I/O result code for a failed system call's errno; `fallback` for an errno it has none for.
int IoResultFromErrno(int error_number, int fallback);

}  // namespace selfdoc
