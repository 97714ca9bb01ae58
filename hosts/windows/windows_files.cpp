/*
 * Reads, inspects and writes host files by UTF-8 path, and finds the path of the running program.
 * Paths are widened on the way in; messages and the program's path are narrowed on the way out.
 * Reading and inspecting share one way to open a path and describe the handle, so both tell of the
 * file a link leads to. In the reader and the writer an empty error text means no failure so far,
 * and it decides whether the next step runs.
 */
#include "hosts/windows/windows_files.h"

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <vector>

namespace selfdoc {

namespace {

std::wstring Wide(const std::string& text) {
    // The conversion call treats a length of zero as an error, so empty text is answered here.
    if (text.empty()) return {};
    // The first call only measures. The length is passed explicitly, so no terminating null is
    // counted; a result of 0 means failure and gives an empty string.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(std::max(n, 0)), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(size_t(std::max(n, 0)), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

// The system's message for an error code, without its closing full stop and line end.
std::string Reason(DWORD error) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system allocates the text and stores its address through the buffer
    // argument, hence the cast and the LocalFree below. An error without a message becomes "error
    // " and its number.
    const DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message =
        n > 0 && text != nullptr ? std::wstring(text, n) : L"error " + std::to_wstring(error);
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L'.' || message.back() == L' ')) {
        message.pop_back();
    }
    return Narrow(message);
}

// Fills `info` from an open handle. False only when a disk file's details cannot be read; `info`
// is then blank.
bool Describe(HANDLE handle, HostFileInfo& info) {
    BY_HANDLE_FILE_INFORMATION about;
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    if (!disk || !GetFileInformationByHandle(handle, &about)) {
        info = HostFileInfo{};
        return !disk;  // a device or a pipe: described as neither folder nor disk file
    }
    info.directory = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    info.regular = !info.directory;
    info.volume = about.dwVolumeSerialNumber;
    // Together with the volume number this identifies the file, whatever path led to it. The
    // halves join as high * 2^32 + low: 1 and 2 give 0x100000002.
    info.index = (uint64_t(about.nFileIndexHigh) << 32) | about.nFileIndexLow;
    info.size = (uint64_t(about.nFileSizeHigh) << 32) | about.nFileSizeLow;
    return true;
}

// Opens for reading what the path leads to, a folder too.
HANDLE OpenToRead(const std::wstring& path, DWORD access) {
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Sharing everything lets the
    // open succeed while another program has the file open for writing.
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

// The kind of file is checked on the opened handle, not on the path, so what was checked is what
// gets read. On an error the bytes come back empty; past `limit` the first `limit` bytes are kept
// and too_large is set.
HostFileRead ReadHostFile(const std::string& path, size_t limit, bool regular_only) {
    HostFileRead result;
    const HANDLE file = OpenToRead(Wide(path), GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE) {
        result.error = Reason(GetLastError());
        return result;
    }
    if (!Describe(file, result.info)) {
        result.error = Reason(GetLastError());
    } else if (result.info.directory) {
        result.error = "it is a folder";
    } else if (regular_only && !result.info.regular) {
        result.error = "it is not a regular file";
    }
    std::vector<char> buffer(65536);
    while (result.error.empty()) {
        DWORD got = 0;
        if (!ReadFile(file, buffer.data(), DWORD(buffer.size()), &got, nullptr)) {
            const DWORD error = GetLastError();
            // A pipe whose writer has closed ends this way: that is the end of the data, not a
            // failure.
            if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF)
                result.error = Reason(error);
            break;
        }
        if (got == 0) break;
        // Cannot wrap, as the bytes never outgrow `limit`. With a limit of 100000, a first read of
        // 65536 leaves room for 34464; a second full read adds just those and sets too_large. A
        // file of exactly `limit` bytes ends at the empty read instead.
        const size_t room = limit - result.bytes.size();
        if (size_t(got) > room) {
            result.bytes.append(buffer.data(), room);
            result.too_large = true;
            break;
        }
        result.bytes.append(buffer.data(), size_t(got));
    }
    CloseHandle(file);
    if (!result.error.empty()) result.bytes.clear();
    return result;
}

void InspectHostPath(const std::string& path, bool& exists, bool& resolves, HostFileInfo& info) {
    const std::wstring wide = Wide(path);
    // This looks at a link itself, while the open below follows it: a link to nothing exists but
    // does not resolve.
    exists = GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
    resolves = false;
    info = HostFileInfo{};
    if (!exists) return;
    const HANDLE file = OpenToRead(wide, FILE_READ_ATTRIBUTES);
    if (file == INVALID_HANDLE_VALUE) return;
    resolves = Describe(file, info);
    CloseHandle(file);
}

// Writes a temporary file in `folder`, flushes it, then moves it to `path`, so a failed write
// leaves the old file untouched. Returns an empty string on success; a target already there gives
// "exists" and sets the flag.
std::string WriteHostFileAtomically(const std::string& path, const std::string& folder,
                                    std::string_view bytes, bool replace, bool& exists) {
    exists = false;
    const std::wstring target = Wide(path);
    // A name nobody can guess, created only if nothing has it: nothing placed in the folder
    // beforehand is followed or overwritten.
    std::wstring tmp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
        unsigned char random[8];
        if (BCryptGenRandom(nullptr, random, sizeof random, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
            return "cannot make a temporary file in " + folder + ": no random numbers";
        }
        wchar_t suffix[17];
        // Two hex digits for each byte, high half first: 0x3f becomes "3f". Eight bytes fill 16
        // places, and the 17th holds the terminator.
        for (int i = 0; i < 8; ++i) {
            suffix[2 * i] = L"0123456789abcdef"[random[i] >> 4];
            suffix[2 * i + 1] = L"0123456789abcdef"[random[i] & 15];
        }
        suffix[16] = 0;
        tmp = Wide(folder) + L"\\.selfdoc-bind-" + suffix + L".tmp";
        file = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken is worth another try; other errors would come back with a new
        // name too.
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            return "cannot make a temporary file in " + folder + ": " + Reason(GetLastError());
        }
    }
    if (file == INVALID_HANDLE_VALUE) return "cannot make a temporary file in " + folder;

    std::string failure;
    if (!WriteAll(file, bytes) || !FlushFileBuffers(file))
        failure = "cannot write " + Narrow(tmp) + ": " + Reason(GetLastError());
    // Closed even after a failed write: the file was opened without sharing, so it could be
    // neither moved nor deleted while the handle is open.
    if (!CloseHandle(file) && failure.empty())
        failure = "cannot write " + Narrow(tmp) + ": " + Reason(GetLastError());
    if (failure.empty()) {
        // Without the replace flag the move itself refuses an existing target, which leaves no gap
        // between a check and the move.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
        if (!MoveFileExW(tmp.c_str(), target.c_str(), flags)) {
            const DWORD error = GetLastError();
            exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
            failure = exists ? "exists" : "cannot put the new file in place: " + Reason(error);
        }
    }
    if (!failure.empty()) DeleteFileW(tmp.c_str());
    return failure;
}

std::string HostExecutablePath(std::string& error) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (n == 0) {
            error = Reason(GetLastError());
            return {};
        }
        // A path cut short returns the full buffer size, so only a smaller count proves it whole.
        // Otherwise the buffer doubles, from 260 to 520 and on.
        if (n < path.size()) {
            path.resize(n);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace selfdoc
