// Runs the real selfdoc-bind (and bound readers) as subprocesses, each test in a folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace selfdoc {

struct ToolRun {
    int exit_code = -1;  // -1 when the program did not exit normally
    std::string out, err;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// Every offset at which "ZZZZZ" starts, overlapping ones included.
std::vector<size_t> MarkerOffsetsIn(const std::string& file);

// The byte at `offset` from the marker's first "Z".
uint8_t ByteFromMarker(const std::string& file, size_t marker, long offset);

class BindFixture : public testing::Test {
protected:
    void SetUp() override;

    // A path in the test's working folder.
    std::string Work(const std::string& name) const { return work_ + "/" + name; }
    // The names in the working folder, sorted.
    std::vector<std::string> WorkEntries() const;

    // Runs a program with the working folder as its current directory; standard input is empty.
    ToolRun Run(const std::string& program, const std::vector<std::string>& arguments) const;
    ToolRun RunBind(const std::vector<std::string>& arguments) const {
        return Run(SELFDOC_BIND_PATH, arguments);
    }

    // Writes `document` to DOCUMENT, binds it to OUTPUT with the options and expects success.
    // Returns the bound file's bytes.
    std::string BindText(const std::string& document, const std::vector<std::string>& options,
                         const std::string& output = "bound");

    TempFolder root_{"selfdoc-bind-test-"};
    std::string work_;
};

}  // namespace selfdoc
