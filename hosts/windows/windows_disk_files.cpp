/*
 * Creates and probes disk files for names typed in code page 437, and reports each outcome as an
 * io_result code. Probe only reads attributes, while Create opens the file and hands back a sink
 * that owns the handle until Close or its destructor. Windows errors are translated right where a
 * call fails, with a fallback code passed along.
 */
#include "hosts/windows/windows_disk_files.h"

#include <windows.h>

#include <algorithm>

#include "hosts/windows/windows_text.h"

namespace selfdoc {

namespace {

// An open disk file. Bytes go to the system at once; the text file services buffer before this.
class WindowsFileSink : public OutputSink {
public:
    explicit WindowsFileSink(HANDLE file) : file_(file) {}
    ~WindowsFileSink() override {
        if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    }

    int Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // WriteFile takes a 32-bit length, so a longer buffer goes out in pieces of at most 1
            // GiB.
            const DWORD chunk = DWORD(std::min<size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
                return IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
            }
            // A success that wrote nothing would leave `bytes` as it was and loop forever.
            if (written == 0) return io_result::kWriteFault;
            bytes.remove_prefix(written);
        }
        return io_result::kOk;
    }

    int Close() override {
        const HANDLE file = file_;
        // Cleared before closing, so the destructor does not close the handle a second time, even
        // when CloseHandle fails.
        file_ = INVALID_HANDLE_VALUE;
        return CloseHandle(file) ? io_result::kOk
                                 : IoResultFromWindowsError(GetLastError(), io_result::kWriteFault);
    }

private:
    HANDLE file_;
};

}  // namespace

int WindowsDiskFiles::Probe(const std::string& name) {
    if (name.empty()) return io_result::kFileNotFound;
    const DWORD attributes = GetFileAttributesW(WideFromCp437(name).c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so it is ruled out before that
    // bit is tested.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return io_result::kAccessDenied;
    if (attributes != INVALID_FILE_ATTRIBUTES) return io_result::kOk;
    return IoResultFromWindowsError(GetLastError(), io_result::kFileNotFound);
}

std::unique_ptr<OutputSink> WindowsDiskFiles::Create(const std::string& name, int& result) {
    const HANDLE file = CreateFileW(WideFromCp437(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        result = IoResultFromWindowsError(GetLastError(), io_result::kFileNotFound);
        return nullptr;
    }
    result = io_result::kOk;
    return std::make_unique<WindowsFileSink>(file);
}

}  // namespace selfdoc
