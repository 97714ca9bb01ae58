// The fuzzed reader's disk files: the host's own, in a folder of the fuzzer's that is emptied after
// every run. The names the program uses are taken inside that folder rather than by changing the
// current directory, which would move the corpus and findings that libFuzzer names relative to it.
#pragma once

#include <memory>
#include <string>

#include "console/devices.h"

namespace selfdoc {

class ScratchFiles : public FileDevice {
public:
    // Makes the folder, with a subfolder that no export can replace.
    ScratchFiles();
    ~ScratchFiles() override;

    // `outfile_exists`: OUTFILE, the proposed export name, is there when the run starts. `room`:
    // the bytes each export file takes before its writes fail as on a full disk; < 0 no limit.
    void StartRun(bool outfile_exists, long room);
    // Removes every file the run left. True when the program closed every file it created.
    bool EndRun();

    // A name is taken inside the folder, its slashes turned into '_'.
    int Probe(const std::string& name) override;
    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override;

private:
    std::string InsideFolder(std::string name) const;

    std::string folder_;
    long room_ = -1;
    int created_ = 0, closed_ = 0;
};

}  // namespace selfdoc
