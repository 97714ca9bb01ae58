// What a disk answers, the same for the machine's disk in memory and the host's real disk: for
// names in one small scene ("old" is a file, "folder" a folder, nothing else exists; a test builds
// the scene on its device, names taken relative to where it put it), and for the text file
// services writing through it, a full disk included.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/devices.h"
#include "console/text_file.h"

namespace selfdoc {

struct FileDeviceCase {
    const char* name;  // as typed
    int probe;         // what Probe answers
    int create;        // what Create answers
};

inline constexpr FileDeviceCase kFileDeviceCases[] = {
    {"old", io_result::kOk, io_result::kOk},
    {"new", io_result::kFileNotFound, io_result::kOk},
    {"folder", io_result::kAccessDenied, io_result::kAccessDenied},
    {"folder/new", io_result::kFileNotFound, io_result::kOk},
    {"missing/new", io_result::kFileNotFound, io_result::kFileNotFound},
    {"old/new", io_result::kPathNotFound, io_result::kPathNotFound},
};

// Writes a file in `folder` (empty, or ending in a separator) through the text file services,
// checking the line end they write and the results they report for a missing file, a closed one
// and a missing folder. `contents` reads a file back from the disk under test.
inline void ExpectLineEndsAndFailureResults(
    TextFile& f, const std::string& folder,
    const std::function<std::string(const std::string&)>& contents) {
    const std::string path = folder + "out.txt";
    AssignFile(f, path);
    OpenExisting(f);
    EXPECT_NE(LastIOResult(), 0) << "the file does not exist yet";
    EXPECT_EQ(LastIOResult(), 0) << "reading the result clears it";

    CreateOutput(f);
    WriteString(f, "ab");
    WriteInteger(f, 7, 3);
    WriteLineEnd(f);
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0);
    EXPECT_EQ(contents(path), "ab  7\r\n");

    OpenExisting(f);
    EXPECT_EQ(LastIOResult(), 0);
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0) << "closing after the existence test succeeds";

    WriteChar(f, 'x');
    EXPECT_NE(LastIOResult(), 0) << "writing to a closed file fails";

    AssignFile(f, folder + "missing-dir/x");
    CreateOutput(f);
    EXPECT_NE(LastIOResult(), 0) << "a file in a missing folder cannot be made";
}

// Writes to `path` on a disk with no room: a small output fails as it is flushed at close, a
// long one while it is written, both as a write fault.
inline void ExpectFullDiskFailures(TextFile& f, const std::string& path) {
    AssignFile(f, path);
    CreateOutput(f);
    ASSERT_EQ(LastIOResult(), 0);
    WriteChar(f, 'x');
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), io_result::kWriteFault)
        << "a small output fails when it is flushed at close";

    CreateOutput(f);
    ASSERT_EQ(LastIOResult(), 0);
    int result = 0;
    for (int i = 0; i < 100000 && result == 0; ++i) {
        WriteChar(f, 'x');
        result = LastIOResult();
    }
    EXPECT_EQ(result, io_result::kWriteFault) << "a long output fails while it is written";
    CloseFile(f);
}

}  // namespace selfdoc
