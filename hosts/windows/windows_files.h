// Files by path on Windows, for the preparation tool: reading a file whole, where a path leads, and
// writing a file so that it is either the old one or the whole new one. Paths and messages are
// UTF-8 (the tool takes its arguments in UTF-16); messages are the system's own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

// What a path leads to. Windows' stat has no file identity; the volume and file index are one.
struct HostFileInfo {
    bool directory = false;
    bool regular = false;  // a disk file (not a device, a pipe or a folder)
    uint32_t volume = 0;
    uint64_t index = 0;
    uint64_t size = 0;
};

struct HostFileRead {
    std::string bytes;
    HostFileInfo info;
    bool too_large = false;  // the file holds more than the limit; bytes has the limit's worth
    std::string error;       // empty on success, else the reason
};

// Reads at most `limit` bytes. With regular_only, anything but a disk file is an error, so a
// reader path can never block or run forever.
HostFileRead ReadHostFile(const std::string& path, size_t limit, bool regular_only);

// Whether the path names something (even a dangling link), and whether what it leads to could be
// opened, with its description in `info`.
void InspectHostPath(const std::string& path, bool& exists, bool& resolves, HostFileInfo& info);

// Writes `bytes` to a new file in `folder` with an unpredictable name, created exclusively,
// flushed to the disk, then moved to `path`; without `replace` an existing `path` is left alone
// and reported as "exists". The temporary file is removed on every failure. Empty on success.
std::string WriteHostFileAtomically(const std::string& path, const std::string& folder,
                                    std::string_view bytes, bool replace, bool& exists);

// The full path of the running program.
std::string HostExecutablePath(std::string& error);

}  // namespace selfdoc
