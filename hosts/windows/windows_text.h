// Text and error codes between the program and the Windows API: names in UTF-16, I/O result codes
// for system error codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace selfdoc {

// A name the program holds in code page 437 (as the user typed it), for the wide API.
std::wstring WideFromCp437(std::string_view bytes);
// UTF-8 text (the tool's messages and paths) and back.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);

// The I/O result code for a failed call's GetLastError().
int IoResultFromWindowsError(uint32_t error, int fallback);

}  // namespace selfdoc
