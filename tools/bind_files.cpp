#include "tools/bind_files.h"

#ifdef _WIN32
#include "hosts/windows/windows_files.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace selfdoc {

#ifndef _WIN32

namespace {

std::string Reason(int error_number) { return std::strerror(error_number); }

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(size_t(written));
    }
    return true;
}

// Renames tmp to path unless path exists. Where the file system lacks an atomic no-replace
// rename, a hard link does the same; where it has neither, a check before the rename is the best
// that is left.
int RenameWithoutReplacing(const std::string& tmp, const std::string& path) {
    if (renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (link(tmp.c_str(), path.c_str()) == 0) {
        unlink(tmp.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    struct stat info;
    if (lstat(path.c_str(), &info) == 0) return EEXIST;
    return rename(tmp.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Makes the rename itself durable. Some file systems cannot sync a folder; the file is in place
// either way, so a failure here is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// What makes a file unfit to read, or empty.
std::string Unfit(const struct stat& info, bool regular_only) {
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (regular_only && !S_ISREG(info.st_mode)) return "it is not a regular file";
    return "";
}

}  // namespace

FileRead ReadFileBytes(const std::string& path, size_t limit, bool regular_only) {
    FileRead result;
    // Opening a FIFO for reading waits for a writer, and a device may wait too: what must be a
    // regular file is looked at first and opened without waiting, and looked at again once open,
    // in case it was replaced in between.
    if (regular_only && stat(path.c_str(), &result.info) == 0) {
        result.error = Unfit(result.info, regular_only);
        if (!result.error.empty()) return result;
    }
    const int fd =
        open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | (regular_only ? O_NONBLOCK : 0));
    if (fd < 0) {
        result.error = Reason(errno);
        return result;
    }
    if (fstat(fd, &result.info) != 0) {
        result.error = Reason(errno);
    } else {
        result.error = Unfit(result.info, regular_only);
    }
    // A regular file's size is known before it is read: one too large is not read at all.
    if (result.error.empty() && S_ISREG(result.info.st_mode) &&
        uint64_t(result.info.st_size) > limit) {
        result.too_large = true;
        close(fd);
        return result;
    }
    char buffer[65536];
    while (result.error.empty()) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            result.error = Reason(errno);
            break;
        }
        if (got == 0) break;
        const size_t room = limit - result.bytes.size();
        if (size_t(got) > room) {
            result.bytes.append(buffer, room);
            result.too_large = true;
            break;
        }
        result.bytes.append(buffer, size_t(got));
    }
    close(fd);
    if (!result.error.empty()) result.bytes.clear();
    return result;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OutputTarget InspectOutput(const std::string& path) {
    OutputTarget target;
    struct stat link_info;
    target.exists = lstat(path.c_str(), &link_info) == 0;
    target.resolves = target.exists && stat(path.c_str(), &target.info) == 0;
    return target;
}

std::string WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode,
                                bool replace) {
    const std::filesystem::path target(path);
    if (!target.has_filename()) return "names a folder, not a file";
    const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
    // mkstemp picks an unpredictable name and creates it exclusively, so nothing an attacker
    // placed in the folder beforehand is followed or overwritten.
    std::string tmp = folder + "/." + target.filename().string() + ".XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return "cannot make a temporary file in " + folder + ": " + Reason(errno);

    std::string failure;
    if (!WriteAll(fd, bytes)) {
        failure = "cannot write " + tmp + ": " + Reason(errno);
    } else if (fchmod(fd, mode) != 0) {
        failure = "cannot set the mode of " + tmp + ": " + Reason(errno);
    } else if (fsync(fd) != 0) {
        failure = "cannot write " + tmp + ": " + Reason(errno);
    }
    if (close(fd) != 0 && failure.empty()) failure = "cannot write " + tmp + ": " + Reason(errno);
    if (failure.empty()) {
        const int rename_error = replace ? (rename(tmp.c_str(), path.c_str()) == 0 ? 0 : errno)
                                         : RenameWithoutReplacing(tmp, path);
        if (rename_error == EEXIST) {
            failure = "already exists (use --force to replace it)";
        } else if (rename_error != 0) {
            failure = "cannot put the new file in place: " + Reason(rename_error);
        }
    }
    if (!failure.empty()) {
        unlink(tmp.c_str());
        return failure;
    }
    SyncFolder(folder);
    return "";
}

std::string ReaderBesideThisProgram(std::string& error) {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "cannot find the reader beside selfdoc-bind (/proc/self/exe: " + failure.message() +
                ")";
        return "";
    }
    return (self.parent_path() / "selfdoc").string();
}

#else

// Windows' stat has no file identity: the volume serial and the file index are kept in the fields
// it leaves unused, st_dev, st_rdev and st_ino (the index's low 48 bits, which on NTFS are the
// file's record number, so two files that exist at once never share them).
namespace {

// Paths are UTF-8 here; std::filesystem's narrow strings on Windows are in the ANSI code page.
std::filesystem::path PathFromUtf8(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

struct stat StatFrom(const HostFileInfo& info) {
    struct stat s {};
    s.st_mode = (unsigned short)(info.directory ? S_IFDIR : S_IFREG) | 0644;
    s.st_size = _off_t(info.size);
    s.st_dev = info.volume;
    s.st_rdev = _dev_t(info.index & 0xFFFFFFFFu);
    s.st_ino = _ino_t((info.index >> 32) & 0xFFFFu);
    return s;
}

}  // namespace

FileRead ReadFileBytes(const std::string& path, size_t limit, bool regular_only) {
    HostFileRead read = ReadHostFile(path, limit, regular_only);
    FileRead result;
    result.bytes = std::move(read.bytes);
    result.info = StatFrom(read.info);
    result.too_large = read.too_large;
    result.error = std::move(read.error);
    return result;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_rdev == b.st_rdev && a.st_ino == b.st_ino;
}

OutputTarget InspectOutput(const std::string& path) {
    OutputTarget target;
    HostFileInfo info;
    InspectHostPath(path, target.exists, target.resolves, info);
    if (target.resolves) target.info = StatFrom(info);
    return target;
}

// Windows has no executable bit: the mode is not used there.
std::string WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t,
                                bool replace) {
    const std::filesystem::path target = PathFromUtf8(path);
    if (!target.has_filename()) return "names a folder, not a file";
    const std::string folder = target.has_parent_path() ? Utf8FromPath(target.parent_path()) : ".";
    bool exists = false;
    const std::string failure = WriteHostFileAtomically(path, folder, bytes, replace, exists);
    return exists ? "already exists (use --force to replace it)" : failure;
}

std::string ReaderBesideThisProgram(std::string& error) {
    const std::string self = HostExecutablePath(error);
    if (self.empty()) {
        error = "cannot find the reader beside selfdoc-bind: " + error;
        return "";
    }
    return Utf8FromPath(PathFromUtf8(self).parent_path() / "selfdoc.exe");
}

#endif

}  // namespace selfdoc
