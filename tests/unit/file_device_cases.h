// What a disk answers for names in one small scene, the same for the machine's disk in memory and
// the host's real disk: "old" is a file, "folder" a folder, nothing else exists. A test builds the
// scene on its device, names taken relative to where it put it.
#pragma once

#include "console/devices.h"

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

}  // namespace selfdoc
