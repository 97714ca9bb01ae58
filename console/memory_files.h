// Disk files kept in memory: what the machine has unless the reader plugs in the host's disk, as
// it has a captured printer. Tests put files and folders there, read what the program wrote, and
// make writes fail as on a full disk or take nothing as a stalled device.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "console/devices.h"

namespace selfdoc {

class MemoryFiles : public FileDevice {
public:
    // Names as typed, '/' between a folder and what it holds; no current folder is involved.
    std::map<std::string, std::string> files;  // contents by name
    std::set<std::string> folders;             // names that are folders
    long room = -1;  // bytes still free on the disk; a write beyond fails (full); -1: no limit
    bool stalled = false;  // writes take nothing and fail as at the stall timeout
    int created = 0;       // files created or emptied by Create
    int closed = 0;        // outputs closed
    int given_up = 0;      // stalled writes that the give-up check ended

    int Probe(const std::string& name) override;
    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override;

private:
    // 0 when the name's folder exists (or it has none), else the result a disk gives.
    int FolderResult(const std::string& name) const;
};

}  // namespace selfdoc
