#include "console/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace selfdoc {

namespace {

// An open disk file. Bytes go to the system at once; the text file services buffer before this.
class DiskFileSink : public OutputSink {
public:
    explicit DiskFileSink(int fd) : fd_(fd) {}
    ~DiskFileSink() override {
        if (fd_ >= 0) close(fd_);
    }

    int Write(std::string_view bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                return n < 0 ? IoResultFromErrno(errno, io_result::kWriteFault)
                             : io_result::kWriteFault;
            }
        }
        return io_result::kOk;
    }

    // A file system may report a failed write only here (a network file system, a full disk
    // with delayed allocation), so the result of close counts.
    int Close() override {
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0 ? io_result::kOk : IoResultFromErrno(errno, io_result::kWriteFault);
    }

private:
    int fd_;
};

class PosixDiskFiles : public FileDevice {
public:
    int Probe(const std::string& name) override {
        struct stat info;
        if (name.empty()) return io_result::kFileNotFound;
        return lstat(name.c_str(), &info) == 0 ? io_result::kOk
                                               : IoResultFromErrno(errno, io_result::kFileNotFound);
    }

    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override {
        // Opened without blocking, so that a FIFO nobody reads fails at once instead of hanging
        // the reader; writes then block as usual.
        const int fd = open(name.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0) {
            result = IoResultFromErrno(errno, io_result::kFileNotFound);
            return nullptr;
        }
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        result = io_result::kOk;
        return std::make_unique<DiskFileSink>(fd);
    }
};

}  // namespace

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

FileDevice& HostDiskFiles() {
    static PosixDiskFiles files;
    return files;
}

}  // namespace selfdoc
