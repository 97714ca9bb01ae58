/*
 * Converts names and messages to and from the UTF-16 of the wide Windows calls, and sorts system
 * error codes into I/O results; nothing is shared between calls, and a UTF-8 conversion that fails
 * yields an empty string, not an error.
 */
#include "hosts/windows/windows_text.h"

#include <windows.h>

#include "console/cp437.h"
#include "console/devices.h"

namespace selfdoc {

std::wstring WideFromCp437(std::string_view bytes) {
    std::wstring wide;
    for (unsigned char c : bytes) wide += wchar_t(Cp437ToUnicode(c));
    return wide;
}

std::wstring WideFromUtf8(std::string_view text) {
    if (text.empty()) return {};
    // The first call only measures. As the length is explicit, no terminating null is counted: the
    // two bytes of "é" give n = 1. Without flags, malformed bytes become U+FFFD instead of failing
    // the call.
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(size_t(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

int IoResultFromWindowsError(uint32_t error, int fallback) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND: return io_result::kFileNotFound;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_PATHNAME:
        case ERROR_DIRECTORY: return io_result::kPathNotFound;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT: return io_result::kAccessDenied;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case ERROR_WRITE_FAULT:
        // This code and the next mean the pipe's other end has gone, as when a printer command
        // exits before reading its whole job.
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
        case ERROR_NOT_READY: return io_result::kWriteFault;
        default: return fallback;
    }
}

}  // namespace selfdoc
