// Writing the output in place only when whole, and reading inputs within a limit.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/unit/bind_fixture.h"
#include "tools/bind_files.h"

namespace selfdoc {

namespace {

// Runs WriteFileAtomically and ReadFileBytes on real files in the fixture's work directory.
// Writing is tried with an old file or a dangling link in the way, with and without leave to
// replace it, and must leave a single entry in the directory. Reading is checked for the bytes
// given back, the flag for a file beyond the limit and the demand for a regular file.
class BindFilesTest : public BindFixture {};

TEST_F(BindFilesTest, WithoutReplaceAnythingAlreadyThereIsKept) {
    const struct {
        const char* name;
        bool replace;
        bool dangling_link;      // OUTPUT is a link to nothing, which counts as existing
        std::string error_part;  // empty: the new file is in place
    } kCases[] = {
        {"kept", false, false, "already exists"},
        {"a dangling link is kept", false, true, "already exists"},
        {"replaced", true, false, ""},
        {"a dangling link is replaced", true, true, ""},
    };
    for (const auto& c : kCases) {
        // Clears what the case before left: remove takes a link itself, not its target, and is
        // content when nothing is there.
        std::filesystem::remove(Work("out"));
        if (c.dangling_link) {
            std::filesystem::create_symlink("nowhere", Work("out"));
        } else {
            WriteBytes(Work("out"), "old");
        }
        const std::string error = WriteFileAtomically(Work("out"), "new", 0700, c.replace);
        if (c.error_part.empty()) {
            EXPECT_EQ(error, "") << c.name;
            EXPECT_EQ(ReadBytes(Work("out")), "new") << c.name;
            struct stat info;
            // lstat looks at the entry itself, so a link still standing there could not pass for a
            // regular file.
            ASSERT_EQ(lstat(Work("out").c_str(), &info), 0) << c.name;
            EXPECT_TRUE(S_ISREG(info.st_mode)) << c.name;
            EXPECT_EQ(info.st_mode & 0777, 0700u) << c.name;
        } else {
            EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
            EXPECT_EQ(std::filesystem::is_symlink(Work("out")), c.dangling_link) << c.name;
            if (!c.dangling_link) {
                EXPECT_EQ(ReadBytes(Work("out")), "old") << c.name;
            }
        }
        // A file named "nowhere" would show up here too, had the bytes been written through the
        // dangling link.
        EXPECT_EQ(WorkEntries(), std::vector<std::string>{"out"})
            << c.name << ": no temporary file is left";
    }
}

TEST_F(BindFilesTest, ReadingStopsAtTheLimit) {
    WriteBytes(Work("doc"), "12345");
    // A regular file larger than the limit is not read at all: its size says so beforehand.
    const struct {
        size_t limit;
        std::string bytes;
        bool too_large;
    } kCases[] = {{5, "12345", false}, {4, "", true}, {100, "12345", false}};
    for (const auto& c : kCases) {
        const FileRead read = ReadFileBytes(Work("doc"), c.limit, false);
        EXPECT_EQ(read.error, "") << "limit " << c.limit;
        EXPECT_EQ(read.bytes, c.bytes) << "limit " << c.limit;
        EXPECT_EQ(read.too_large, c.too_large) << "limit " << c.limit;
    }
    EXPECT_EQ(ReadFileBytes("/dev/null", 10, true).error, "it is not a regular file");
    EXPECT_EQ(ReadFileBytes("/dev/null", 10, false).error, "");
    // Opening a FIFO that nobody writes would wait for ever.
    ASSERT_EQ(mkfifo(Work("fifo").c_str(), 0600), 0);
    EXPECT_EQ(ReadFileBytes(Work("fifo"), 10, true).error, "it is not a regular file");
}

}  // namespace

}  // namespace selfdoc
