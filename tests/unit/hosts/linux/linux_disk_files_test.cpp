// The host's disk files on real files, folders and FIFOs in a temporary folder, reached as the
// reader reaches them: through the text file services of a machine they are plugged into.
#include "hosts/linux/linux_disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "console/run_values.h"
#include "console/text_file.h"
#include "console/virtual_pc.h"
#include "tests/support/temp_folder.h"
#include "tests/unit/file_device_cases.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// Plugs the host's disk into a machine and gives each test a temporary folder to work in. Tests
// call the disk directly or go through the text file f, whose results arrive in LastIOResult.
class LinuxDiskFilesTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty()) << "no temporary folder";
        pc.files = &disk;
        SetMachine(&pc);
        ResetRunValues();
    }
    void TearDown() override {
        // A test that stopped early may leave the file open, and it is closed while the machine is
        // still set.
        if (IsOpen(f)) CloseFile(f);
        // Reading the result clears it, so a failure left here does not reach the next test.
        LastIOResult();
        // The machine is a member of the fixture and goes away with it, so the global pointer must
        // not outlive it.
        SetMachine(nullptr);
    }
    static std::string Contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    LinuxDiskFiles disk;
    VirtualPc pc;
    TextFile f;
    TempFolder folder{"selfdoc-disk-"};
    // Initialised from folder, so it has to stay declared after it.
    const fs::path dir = folder.Path();
};

TEST_F(LinuxDiskFilesTest, AnswersAsTheMachinesDiskInMemoryDoes) {
    for (const FileDeviceCase& c : kFileDeviceCases) {
        // Create empties old and makes the new files, so the scene is rebuilt for each case. Probe
        // has to be asked before Create for the same reason.
        fs::remove_all(dir / "folder");
        fs::remove(dir / "old");
        fs::remove(dir / "new");
        { std::ofstream(dir / "old") << "kept"; }
        fs::create_directory(dir / "folder");
        const std::string name = (dir / c.name).string();
        EXPECT_EQ(disk.Probe(name), c.probe) << c.name;
        int result = -1;
        std::unique_ptr<OutputSink> file = disk.Create(name, result);
        EXPECT_EQ(result, c.create) << c.name;
        ASSERT_EQ(file != nullptr, c.create == io_result::kOk) << c.name;
        if (!file) continue;
        // For old this shows that the earlier content, kept, was cut away.
        EXPECT_EQ(Contents(name), "") << c.name << ": created empty";
        EXPECT_EQ(file->Write("x"), io_result::kOk);
        EXPECT_EQ(file->Close(), io_result::kOk);
        EXPECT_EQ(Contents(name), "x") << c.name;
    }
}

TEST_F(LinuxDiskFilesTest, WritesLineEndsAndReportsFailuresThroughLastIOResult) {
    ExpectLineEndsAndFailureResults(f, dir.string() + "/",
                                    [](const std::string& path) { return Contents(path); });
}

TEST_F(LinuxDiskFilesTest, AFileThatCannotBeReadStillExists) {
    const auto path = dir / "locked";
    { std::ofstream(path) << "keep"; }
    // Takes away all permissions; the file's existence can still be asked about, as that needs
    // access to the folder and not to the file.
    fs::permissions(path, fs::perms::none);
    AssignFile(f, path.string());
    OpenExisting(f);
    EXPECT_EQ(LastIOResult(), 0)
        << "an unreadable file must still be asked about before it is replaced";
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), 0);
    fs::permissions(path, fs::perms::owner_all);
}

TEST_F(LinuxDiskFilesTest, AFullDiskShowsAtTheWriteThatHandsTheBufferOnOrAtClose) {
    // This Linux device opens normally and refuses each write for lack of space, so creation
    // succeeds and the fault appears later.
    ExpectFullDiskFailures(f, "/dev/full");
}

TEST_F(LinuxDiskFilesTest, AFifoNobodyReadsFailsAtOnce) {
    const std::string path = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    EXPECT_EQ(disk.Probe(path), io_result::kOk) << "it exists";
    int result = -1;
    // Opening a FIFO for writing normally waits for a reader; a Create that did so would hang the
    // test here.
    EXPECT_EQ(disk.Create(path, result), nullptr);
    EXPECT_NE(result, io_result::kOk);
}

// A FIFO whose reader stops reading: the write waits, and Esc typed meanwhile ends the wait at
// once, through the give-up check the text file services set; the rest of the output fails
// without another wait.
TEST_F(LinuxDiskFilesTest, EscEndsTheWaitOfAFileThatStoppedTakingData) {
    const std::string path = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << std::strerror(errno);
    // Opened before CreateOutput, which would fail without a reader. O_NONBLOCK lets this open
    // return without a writer and keeps the reads below from waiting.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0) << std::strerror(errno);
    AssignFile(f, path);
    CreateOutput(f);
    ASSERT_EQ(LastIOResult(), 0);
    // Queued before the write, so the key is already there when the stalled write checks whether
    // to give up.
    pc.PushKey(27);
    WriteString(f, std::string(1 << 20, 'x'));  // far more than the pipe holds
    EXPECT_EQ(LastIOResult(), io_result::kWriteFault);
    char buffer[1 << 16];
    long drained = 0;
    // Ends once the pipe is empty, when read returns -1 because the writer is still open. Emptying
    // it makes room, so the failure of the next write comes from the remembered stall and not from
    // a full pipe.
    for (long n; (n = read(reader, buffer, sizeof buffer)) > 0;) drained += n;
    WriteString(f, "more");
    CloseFile(f);
    EXPECT_EQ(LastIOResult(), io_result::kWriteFault) << "the file stalled once";
    EXPECT_GT(drained, 0);
    EXPECT_LT(drained, 1 << 20);
    // 0 means end of file: no data is left and no writer has the FIFO open. With the file still
    // open the result would be -1.
    EXPECT_EQ(read(reader, buffer, sizeof buffer), 0) << "nothing after the stall, and closed";
    EXPECT_EQ(pc.keyboard.size(), 1u) << "the key stays for the job to read";
    close(reader);
}

}  // namespace

}  // namespace selfdoc
