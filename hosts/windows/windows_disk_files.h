// Disk files of the host system on Windows, named relative to the current folder: what the Windows
// reader plugs into its machine, as it plugs in its printer.
#pragma once

#include <memory>
#include <string>

#include "console/devices.h"

namespace selfdoc {

// Names are the code page 437 bytes the user typed, given to the wide API as their characters.
class WindowsDiskFiles : public FileDevice {
public:
    // 0 when something of that name exists; a folder is refused as creating it would be.
    int Probe(const std::string& name) override;
    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override;
};

}  // namespace selfdoc
