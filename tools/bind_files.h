// Reading the tool's input files and writing its output file. The output is written beside its
// final name and renamed into place only when complete, so OUTPUT is either the old file or the
// whole new one, never a part.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace selfdoc {

struct FileRead {
    std::string bytes;
    struct stat info {};
    bool too_large = false;  // the file holds more than the limit; bytes holds no more than that
    std::string error;       // empty on success; else the reason, e.g. "No such file or directory"
};

// Reads at most `limit` bytes of the file at `path`; a regular file larger than that is not read
// (too_large, no bytes). With regular_only, anything but a regular file (a folder, a FIFO, a
// device) is an error, found without opening it to wait, so a reader path can never block or
// run forever.
FileRead ReadFileBytes(const std::string& path, size_t limit, bool regular_only);

// True when both describe the same file.
bool SameFile(const struct stat& a, const struct stat& b);

struct OutputTarget {
    bool exists = false;    // OUTPUT names something, even a dangling symbolic link
    bool resolves = false;  // ... and `info` describes the file it leads to
    struct stat info {};
};

OutputTarget InspectOutput(const std::string& path);

// Writes `bytes` to `path` with the given mode: a temporary file made with mkstemp in the same
// folder is written, synced and given its mode, then renamed to `path`. Without `replace` an
// existing `path` is left alone and reported. The temporary file is removed on every failure.
// Returns the reason for a failure, or empty.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                                bool replace);

// The reader in the folder of the running selfdoc-bind (selfdoc, selfdoc.exe on Windows), or empty
// with the reason in `error`.
std::string ReaderBesideThisProgram(std::string& error);

}  // namespace selfdoc
