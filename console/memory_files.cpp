#include "console/memory_files.h"

#include <algorithm>

namespace selfdoc {

namespace {

// An open file in memory: appends to its contents while the disk has room.
class MemoryFileSink : public OutputSink {
public:
    MemoryFileSink(MemoryFiles& disk, std::string name) : disk_(disk), name_(std::move(name)) {}

    int Write(std::string_view bytes) override {
        // A device that once stalled fails the rest of the output without another wait.
        if (stalled_) return io_result::kWriteFault;
        if (disk_.stalled && !bytes.empty()) {
            stalled_ = true;
            if (GivenUp()) ++disk_.given_up;
            return io_result::kWriteFault;
        }
        size_t take = bytes.size();
        if (disk_.room >= 0) take = std::min(take, size_t(disk_.room));
        if (disk_.room >= 0) disk_.room -= long(take);
        disk_.files[name_].append(bytes.substr(0, take));
        return take == bytes.size() ? io_result::kOk : io_result::kWriteFault;
    }

    int Close() override {
        ++disk_.closed;
        return io_result::kOk;
    }

private:
    MemoryFiles& disk_;
    std::string name_;
    bool stalled_ = false;
};

}  // namespace

int MemoryFiles::FolderResult(const std::string& name) const {
    const size_t cut = name.rfind('/');
    if (cut == std::string::npos || cut == 0) return io_result::kOk;
    const std::string folder = name.substr(0, cut);
    if (folders.count(folder)) return io_result::kOk;
    // A file where a folder should be is a wrong path; nothing there at all, a missing file.
    return files.count(folder) ? io_result::kPathNotFound : io_result::kFileNotFound;
}

int MemoryFiles::Probe(const std::string& name) {
    if (name.empty()) return io_result::kFileNotFound;
    if (const int folder = FolderResult(name); folder != io_result::kOk) return folder;
    // A folder is no file to overwrite: refused as creating it would be.
    if (folders.count(name)) return io_result::kAccessDenied;
    return files.count(name) ? io_result::kOk : io_result::kFileNotFound;
}

std::unique_ptr<OutputSink> MemoryFiles::Create(const std::string& name, int& result) {
    result = name.empty() ? io_result::kFileNotFound : FolderResult(name);
    if (result == io_result::kOk && folders.count(name)) result = io_result::kAccessDenied;
    if (result != io_result::kOk) return nullptr;
    files[name].clear();
    ++created;
    return std::make_unique<MemoryFileSink>(*this, name);
}

}  // namespace selfdoc
