// Disk files of the host system (POSIX), named relative to the current directory: what the Linux
// reader plugs into its machine, as it plugs in its printer.
#pragma once

#include <memory>
#include <string>

#include "console/devices.h"

namespace selfdoc {

class LinuxDiskFiles : public FileDevice {
public:
    // 0 when something of that name exists; a folder (or a link to one) is refused as creating
    // it would be, so the user is not asked first.
    int Probe(const std::string& name) override;
    // Opened without blocking, so that a FIFO nobody reads fails at once, and written with the
    // stall rule, so that one whose reader stops fails the write instead of hanging the reader.
    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override;
};

}  // namespace selfdoc
