/*
 * Folds errno values into four I/O results, so a full disk, an exceeded quota and a pipe whose
 * reader is gone (EPIPE) all come back as the same write fault.
 */
#include "hosts/linux/errno_results.h"

#include <cerrno>

#include "console/devices.h"

namespace selfdoc {

int IoResultFromErrno(int error_number, int fallback) {
    switch (error_number) {
        case ENOENT: return io_result::kFileNotFound;
        case ENOTDIR: return io_result::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return io_result::kAccessDenied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
        case EIO:
        case EPIPE: return io_result::kWriteFault;
        default: return fallback;
    }
}

}  // namespace selfdoc
