/*
 * Gives each test a folder tree of its own and runs programs in it as child processes. SetUp makes
 * the working folder below the temporary root; Run starts a child there, sends its two output
 * streams to files beside that folder and reads them back once the child has ended. BindText
 * builds on Run: it writes the document, binds it and returns the bytes of the result. Paths are
 * built from work_, so SetUp has to come first.
 */
#include "tests/unit/bind_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace selfdoc {

// A file that cannot be opened and an empty one both give an empty string.
std::string ReadBytes(const std::string& path) {
    // In one read of the whole file: the readers the tests copy are megabytes, and a sanitized
    // build makes a byte at a time slow.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return "";
    const std::streamoff size = in.tellg();
    if (size <= 0) {
        // A file whose size is not known ahead (a pipe, a file under /proc): read to its end.
        in.clear();
        in.seekg(0);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string bytes(size_t(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    // Should the file have shrunk since its size was taken, only the bytes really read are kept.
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::vector<size_t> MarkerOffsetsIn(const std::string& file) {
    std::vector<size_t> offsets;
    // The search goes on one byte further, not five: six Zs in a row give two offsets.
    for (size_t at = file.find("ZZZZZ"); at != std::string::npos; at = file.find("ZZZZZ", at + 1))
        offsets.push_back(at);
    return offsets;
}

uint8_t ByteFromMarker(const std::string& file, size_t marker, long offset) {
    // The sum is made in long, so a negative offset reaches bytes before the marker; at() throws
    // when the place is outside the file.
    return uint8_t(file.at(size_t(long(marker) + offset)));
}

void BindFixture::SetUp() {
    // A fatal failure in SetUp keeps the test body from running.
    ASSERT_NE(root_.Path(), "") << "cannot make a temporary folder";
    work_ = root_.Path() + "/work";
    std::filesystem::create_directory(work_);
}

std::vector<std::string> BindFixture::WorkEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work_))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

ToolRun BindFixture::Run(const std::string& program,
                         const std::vector<std::string>& arguments) const {
    // The output is captured outside the working folder, whose contents the tests inspect.
    const std::string out_path = root_.Path() + "/stdout", err_path = root_.Path() + "/stderr";
    // Built before the fork, so the child has nothing to allocate. The pointers still belong to
    // program and arguments; execv needs the null at the end.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // 126 tells of a child that could not be set up, 127 below of a program that could not be
        // started.
        if (in < 0 || out < 0 || err < 0 || chdir(work_.c_str()) != 0) _exit(126);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ToolRun run;
    int status = 0;
    // exit_code stays -1 here, and also for a child ended by a signal, whose output is still read.
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return run;
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    run.out = ReadBytes(out_path);
    run.err = ReadBytes(err_path);
    return run;
}

std::string BindFixture::BindText(const std::string& document,
                                  const std::vector<std::string>& options,
                                  const std::string& output) {
    WriteBytes(Work("document.txt"), document);
    std::vector<std::string> arguments = options;
    arguments.push_back("document.txt");
    arguments.push_back(output);
    const ToolRun run = RunBind(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return ReadBytes(Work(output));
}

}  // namespace selfdoc
