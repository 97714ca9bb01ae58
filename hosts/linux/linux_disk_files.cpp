#include "hosts/linux/linux_disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/linux/errno_results.h"
#include "hosts/linux/stalled_write.h"

namespace selfdoc {

namespace {

// Files get the printer's stall rule: a FIFO whose reader stops reading fails the write after a
// few seconds without progress instead of hanging the reader.
constexpr int kFileStallTimeoutMs = 5000;

// An open disk file, nonblocking. Bytes go to the system at once; the text file services buffer
// before this.
class DiskFileSink : public OutputSink {
public:
    explicit DiskFileSink(int fd) : fd_(fd), writer_(kFileStallTimeoutMs) {}
    ~DiskFileSink() override {
        if (fd_ >= 0) close(fd_);
    }

    int Write(std::string_view bytes) override { return writer_.Write(fd_, bytes, GiveUpCheck()); }

    // A file system may report a failed write only here (a network file system, a full disk
    // with delayed allocation), so the result of close counts.
    int Close() override {
        const int fd = fd_;
        fd_ = -1;
        if (fd < 0) return io_result::kFileNotOpen;
        return close(fd) == 0 ? io_result::kOk : IoResultFromErrno(errno, io_result::kWriteFault);
    }

private:
    int fd_;
    StallingWriter writer_;
};

}  // namespace

int LinuxDiskFiles::Probe(const std::string& name) {
    struct stat info;
    if (name.empty()) return io_result::kFileNotFound;
    if (lstat(name.c_str(), &info) != 0) return IoResultFromErrno(errno, io_result::kFileNotFound);
    if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return io_result::kAccessDenied;
    return io_result::kOk;
}

std::unique_ptr<OutputSink> LinuxDiskFiles::Create(const std::string& name, int& result) {
    const int fd =
        open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        result = IoResultFromErrno(errno, io_result::kFileNotFound);
        return nullptr;
    }
    result = io_result::kOk;
    return std::make_unique<DiskFileSink>(fd);
}

}  // namespace selfdoc
