/*
 * Gives a fuzz run real disk files in a private temporary folder and reports whether the files it
 * created were closed. StartRun sets the write allowance, which Create copies into a sink wrapped
 * round the host's file, so it must come before the run's creates. Closes add to a counter shared
 * with the sinks, and EndRun compares it with the creates, then empties the folder for the next
 * run.
 */
#include "fuzz/scratch_files.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "hosts/linux/linux_disk_files.h"
#include "fuzz/fuzz_input.h"

namespace selfdoc {

namespace {

constexpr char kSubfolder[] = "FOLDER";

// A created file: takes `room` bytes (< 0: any number), then fails every write as on a full
// disk; counts its Close.
class ScratchSink : public OutputSink {
public:
    ScratchSink(std::unique_ptr<OutputSink> file, long room, int& closed)
        : file_(std::move(file)), room_(room), closed_(closed) {}
    int Write(std::string_view bytes) override {
        // With room 5, a write of 8 bytes passes 5 on, leaves room 0 and returns kWriteFault; a
        // negative room is never reduced.
        const size_t take = room_ < 0 ? bytes.size() : std::min(bytes.size(), size_t(room_));
        if (room_ >= 0) room_ -= long(take);
        const int result = file_->Write(bytes.substr(0, take));
        return result != io_result::kOk ? result
               : take < bytes.size()    ? io_result::kWriteFault
                                        : io_result::kOk;
    }
    int Close() override {
        ++closed_;
        return file_->Close();
    }

private:
    std::unique_ptr<OutputSink> file_;
    long room_;
    // Refers to the ScratchFiles counter, so a sink must not be closed after that object is gone.
    int& closed_;
};

}  // namespace

ScratchFiles::ScratchFiles() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/selfdoc-fuzz-XXXXXX";
    // mkdtemp fills in the X's in place, so the folder's name is known only after this call.
    if (mkdtemp(pattern.data()) == nullptr) FuzzFailure("a scratch folder can be made", pattern);
    folder_ = pattern;
    std::filesystem::create_directory(folder_ + "/" + kSubfolder);
}

std::string ScratchFiles::InsideFolder(std::string name) const {
    std::replace(name.begin(), name.end(), '/', '_');
    return folder_ + "/" + name;
}

ScratchFiles::~ScratchFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ScratchFiles::StartRun(bool outfile_exists, long room) {
    room_ = room;
    if (outfile_exists) std::ofstream(folder_ + "/OUTFILE") << "kept\n";
}

bool ScratchFiles::EndRun() {
    // Taken before the counters are reset for the next run.
    const bool all_closed = created_ == closed_;
    created_ = closed_ = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, ignored)) {
        if (entry.path().filename() != kSubfolder)
            std::filesystem::remove_all(entry.path(), ignored);
    }
    return all_closed;
}

int ScratchFiles::Probe(const std::string& name) {
    return LinuxDiskFiles().Probe(InsideFolder(name));
}

std::unique_ptr<OutputSink> ScratchFiles::Create(const std::string& name, int& result) {
    std::unique_ptr<OutputSink> file = LinuxDiskFiles().Create(InsideFolder(name), result);
    // A failed create is not counted, as no Close will follow it.
    if (!file) return nullptr;
    ++created_;
    return std::make_unique<ScratchSink>(std::move(file), room_, closed_);
}

}  // namespace selfdoc
