// The host's printer on real files, FIFOs and commands, each test in a temporary folder of its own.

#include "hosts/linux/linux_printer.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace selfdoc {

namespace fs = std::filesystem;

namespace {

bool Ready(uint8_t status) { return (status & 184) == 144; }

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "selfdoc-printer-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "mkdtemp: " << std::strerror(errno);
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every byte value, including the control bytes a printer stream carries (NUL, form feed, ESC).
std::string AllByteValues(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 % 256);
    return bytes;
}

std::string Quoted(const std::string& path) {
    EXPECT_EQ(path.find('\''), std::string::npos) << path;
    return "'" + path + "'";
}

template <class F>
double SecondsFor(F&& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Waits (bounded) until a command has written a line to `path`; its text, or empty.
std::string AwaitFileText(const std::string& path, size_t lines = 1) {
    for (int i = 0; i < 500; ++i) {
        const std::string text = ReadFile(path);
        if (size_t(std::count(text.begin(), text.end(), '\n')) >= lines) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return {};
}

// Sets a signal's disposition for the scope.
class SignalDisposition {
public:
    SignalDisposition(int sig, void (*handler)(int)) : sig_(sig) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        sigaction(sig, &action, &previous_);
    }
    ~SignalDisposition() { sigaction(sig_, &previous_, nullptr); }

private:
    int sig_;
    struct sigaction previous_;
};

// Sets this thread's signal mask for the scope.
class ThreadSignalMask {
public:
    ThreadSignalMask(int how, std::initializer_list<int> signals) {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : signals) sigaddset(&set, sig);
        pthread_sigmask(how, &set, &previous_);
    }
    ~ThreadSignalMask() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

bool SigpipePending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

void TakePendingSigpipe() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    const timespec no_wait{0, 0};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) == SIGPIPE) {
    }
}

// A FIFO with its read end open (nonblocking), so a writer can open it.
struct Fifo {
    explicit Fifo(const std::string& fifo_path) : path(fifo_path) {
        if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo: " << std::strerror(errno);
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (reader < 0) ADD_FAILURE() << "open reader: " << std::strerror(errno);
    }
    ~Fifo() {
        if (reader >= 0) close(reader);
    }
    void MakeReaderBlocking() const {
        fcntl(reader, F_SETFL, fcntl(reader, F_GETFL) & ~O_NONBLOCK);
    }

    std::string path;
    int reader = -1;
};

// ----- status lines -----

TEST(BiosStatusFromLinuxStatus, MapsTheLinesOfTheParallelPort) {
    static const struct {
        const char* name;
        int lp_status;
        uint8_t bios;
        bool ready;
    } kCases[] = {
        {"all lines fine", LP_PBUSY | LP_PSELECD | LP_PERRORP, 0x90, true},
        {"busy", LP_PSELECD | LP_PERRORP, 0x10, false},
        {"paper out", LP_PBUSY | LP_POUTPA | LP_PSELECD | LP_PERRORP, 0xB0, false},
        {"not selected", LP_PBUSY | LP_PERRORP, 0x80, false},
        {"error line active", LP_PBUSY | LP_PSELECD, 0x98, false},
        {"acknowledge does not matter", LP_PBUSY | LP_PACK | LP_PSELECD | LP_PERRORP, 0xD0, true},
        {"low bits dropped", LP_PBUSY | LP_PSELECD | LP_PERRORP | 0x07, 0x90, true},
        {"every line low", 0, 0x08, false},
    };
    for (const auto& c : kCases) {
        const uint8_t bios = BiosStatusFromLinuxStatus(c.lp_status);
        EXPECT_EQ(bios, c.bios) << c.name;
        EXPECT_EQ(Ready(bios), c.ready) << c.name;
    }
}

// ----- paths -----

TEST(LinuxPrinterPath, PlainFileIsReadyAndEveryJobAppends) {
    TempDir dir;
    const std::string file = dir / "printed";
    WriteFile(file, "earlier\n");
    const std::string first(
        "A\0\x0c\x1b\xff"
        "B",
        6);
    const std::string second("\xff\x1b\x0c\0z", 5);

    LinuxPrinter printer(file);
    ASSERT_TRUE(Ready(printer.Status()));
    int result = -1;
    auto job = printer.StartJob(result);  // on the descriptor Status opened
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(job->Write(first), 0);
    EXPECT_EQ(job->Close(), 0);
    job.reset();

    job = printer.StartJob(result);  // without a Status first
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Write(second), 0);
    EXPECT_EQ(job->Close(), 0);

    EXPECT_EQ(ReadFile(file), "earlier\n" + first + second);
}

TEST(LinuxPrinterPath, UnusablePathIsNotReadyAndStartsNoJob) {
    static const struct {
        const char* name;
        const char* target;
        int result;
    } kCases[] = {
        {"missing folder", "absent/lpt1", 2},
        {"a file as folder", "plain/lpt1", 3},
        {"folder", "folder", 5},
    };
    for (const auto& c : kCases) {
        TempDir dir;
        WriteFile(dir / "plain", "x");
        fs::create_directory(dir / "folder");
        const std::string target = dir / c.target;
        const bool existed = fs::exists(target);

        LinuxPrinter printer(target);
        EXPECT_FALSE(Ready(printer.Status())) << c.name;
        int result = 0;
        EXPECT_EQ(printer.StartJob(result), nullptr) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(fs::exists(target), existed) << c.name << ": the printer must not create it";
    }
}

// A file that does not exist yet, in a folder that does, is made by the job, not by the look at
// the status, so a job left at a later question leaves nothing behind.
TEST(LinuxPrinterPath, AFileYetToBeMadeIsReadyAndTheJobMakesIt) {
    TempDir dir;
    const std::string file = dir / "printed";
    LinuxPrinter printer(file);
    ASSERT_TRUE(Ready(printer.Status()));
    EXPECT_FALSE(fs::exists(file)) << "the look at the status made the file";
    ASSERT_TRUE(Ready(printer.Status()));

    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr) << "result " << result;
    EXPECT_EQ(job->Write("page\f"), 0);
    EXPECT_EQ(job->Close(), 0);
    job.reset();
    EXPECT_EQ(ReadFile(file), "page\f");
    EXPECT_TRUE(fs::is_regular_file(file));
}

// The default printer names a device: on a machine without it the job is refused, and nothing
// takes its place (a plain file under /dev would swallow every job unseen).
TEST(LinuxPrinterPath, TheDefaultDeviceIsNeverMade) {
    if (fs::exists("/dev/lp0")) GTEST_SKIP() << "this machine has /dev/lp0";
    LinuxPrinter printer("");
    EXPECT_FALSE(Ready(printer.Status()));
    int result = 0;
    EXPECT_EQ(printer.StartJob(result), nullptr);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(fs::exists("/dev/lp0"));
}

TEST(LinuxPrinterPath, FifoWithoutReaderIsNotReadyAtOnce) {
    TempDir dir;
    const std::string fifo = dir / "lpt1";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    LinuxPrinter printer(fifo);
    uint8_t status = 0;
    int result = 0;
    std::unique_ptr<OutputSink> job;
    const double seconds = SecondsFor([&] {
        status = printer.Status();
        job = printer.StartJob(result);
    });
    EXPECT_LT(seconds, 5.0);
    EXPECT_FALSE(Ready(status));
    EXPECT_EQ(job, nullptr);
    EXPECT_NE(result, 0);
}

TEST(LinuxPrinterPath, FifoReaderGetsTheWholeJobWithoutAnEndBeforeIt) {
    TempDir dir;
    Fifo fifo(dir / "lpt1");
    ASSERT_GE(fifo.reader, 0);
    const std::string payload = AllByteValues(200 * 1024);

    LinuxPrinter printer(fifo.path);
    ASSERT_TRUE(Ready(printer.Status()));
    // A writer is there between the look at the status and the job: no end of file yet.
    char byte;
    EXPECT_EQ(read(fifo.reader, &byte, 1), -1);
    EXPECT_EQ(errno, EAGAIN);

    fifo.MakeReaderBlocking();
    std::string received;
    std::thread reader([&] {
        char buffer[8192];
        ssize_t n;
        while ((n = read(fifo.reader, buffer, sizeof buffer)) > 0)
            received.append(buffer, size_t(n));
    });
    int result = -1;
    auto job = printer.StartJob(result);
    EXPECT_NE(job, nullptr) << "result " << result;
    if (job != nullptr) {
        EXPECT_EQ(job->Write(payload), 0);
        EXPECT_EQ(job->Close(), 0);
        job.reset();
    }
    reader.join();  // ends at the job's end, the only writer gone
    EXPECT_EQ(received.size(), payload.size());
    EXPECT_TRUE(received == payload);
}

TEST(LinuxPrinterPath, DescriptorHeldForAJobGoesWithThePrinter) {
    TempDir dir;
    Fifo fifo(dir / "lpt1");
    ASSERT_GE(fifo.reader, 0);
    char byte;
    {
        LinuxPrinter printer(fifo.path);
        ASSERT_TRUE(Ready(printer.Status()));
        ASSERT_TRUE(Ready(printer.Status()));
        EXPECT_EQ(read(fifo.reader, &byte, 1), -1);
    }
    EXPECT_EQ(read(fifo.reader, &byte, 1), 0) << "a writer is still open";
}

TEST(LinuxPrinterPath, StalledPrinterFailsTheWriteAndEveryLaterOne) {
    TempDir dir;
    Fifo fifo(dir / "lpt1");
    ASSERT_GE(fifo.reader, 0);
    ASSERT_GE(fcntl(fifo.reader, F_SETPIPE_SZ, 4096), 0) << std::strerror(errno);

    LinuxPrinter printer(fifo.path, 200);
    ASSERT_TRUE(Ready(printer.Status()));
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);

    int written = 0;
    const double seconds = SecondsFor([&] { written = job->Write(AllByteValues(64 * 1024)); });
    EXPECT_EQ(written, 101);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(seconds, 0.15) << "gave up before the stall timeout";

    // Room again, but the job has stalled once: the rest of it fails without a try.
    char buffer[65536];
    while (read(fifo.reader, buffer, sizeof buffer) > 0) {
    }
    EXPECT_EQ(job->Write("x"), 101);
    EXPECT_EQ(read(fifo.reader, buffer, sizeof buffer), -1) << "a stalled job still wrote";
    job->Close();
}

TEST(LinuxPrinterPath, SlowPrinterThatKeepsTakingDataNeverStalls) {
    TempDir dir;
    Fifo fifo(dir / "lpt1");
    ASSERT_GE(fifo.reader, 0);
    ASSERT_GE(fcntl(fifo.reader, F_SETPIPE_SZ, 4096), 0) << std::strerror(errno);
    const std::string payload = AllByteValues(128 * 1024);

    // Takes a page every 25 ms: the job lasts several stall timeouts, each wait far below one.
    LinuxPrinter printer(fifo.path, 250);
    ASSERT_TRUE(Ready(printer.Status()));
    fifo.MakeReaderBlocking();
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        ssize_t n;
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            n = read(fifo.reader, buffer, sizeof buffer);
            if (n > 0) received.append(buffer, size_t(n));
        } while (n > 0);
    });
    int result = -1;
    auto job = printer.StartJob(result);
    if (job != nullptr) {
        EXPECT_EQ(job->Write(payload), 0);
        EXPECT_EQ(job->Close(), 0);
        job.reset();
    }
    reader.join();
    EXPECT_TRUE(received == payload) << received.size() << " of " << payload.size() << " bytes";
}

// ----- commands -----

// A command whose program cannot be found is not ready: the job is refused before any of it is
// sent. Where only the shell can tell, the command is ready and its end decides.
TEST(LinuxPrinterCommand, IsReadyUnlessItsProgramIsMissing) {
    static const struct {
        const char* command;
        bool ready;
    } kCases[] = {
        {"|cat >/dev/null", true},
        {"|/bin/cat", true},
        {"|no-such-command-xyz", false},
        {"|no-such-command-xyz -o raw", false},
        {"|/no/such/program", false},
        {"|", false},
        {"|   ", false},
        {"|exec no-such-command-xyz", true},
        {"|no-such-command-xyz || cat >/dev/null", true},
        {"|cat >/dev/null; sleep 1 &", true},
    };
    for (const auto& c : kCases) {
        LinuxPrinter printer(c.command);
        const uint8_t status = printer.Status();
        EXPECT_EQ(Ready(status), c.ready) << c.command;
        EXPECT_EQ(status, c.ready ? 0x90 : 0x08) << c.command;
    }
}

TEST(LinuxPrinterCommand, JobGoesToTheCommandAndCloseWaitsForIt) {
    TempDir dir;
    const std::string out = dir / "out";
    const std::string payload = AllByteValues(256 * 1024);  // more than a pipe holds
    // The command starts reading late and writes the file last: only a Close that waits sees it.
    LinuxPrinter printer("|sleep 0.3; cat > " + Quoted(out));
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(job->Write(payload), 0);
    EXPECT_EQ(job->Close(), 0);
    EXPECT_TRUE(ReadFile(out) == payload) << ReadFile(out).size() << " of " << payload.size();
}

TEST(LinuxPrinterCommand, CloseReportsHowTheCommandEnded) {
    static const struct {
        const char* name;
        const char* command;
        int result;
        bool sigchld_ignored;  // as a parent may leave it: the system would reap the command
    } kCases[] = {
        {"success", "|cat >/dev/null", 0, false},
        {"failure", "|cat >/dev/null; exit 3", 101, false},
        {"killed", "|kill -9 $$", 101, false},
        {"no such command", "|no-such-command-xyz", 101, false},
        {"a command that exits 1", "|exit 1", 101, false},
        {"a failure with SIGCHLD ignored", "|cat >/dev/null; exit 1", 101, true},
        {"a success with SIGCHLD ignored", "|cat >/dev/null", 0, true},
    };
    for (const auto& c : kCases) {
        std::optional<SignalDisposition> sigchld;
        if (c.sigchld_ignored) sigchld.emplace(SIGCHLD, SIG_IGN);
        LinuxPrinter printer(c.command, 2000);
        int result = -1;
        auto job = printer.StartJob(result);
        ASSERT_NE(job, nullptr) << c.name;
        job->Write("text\f");  // may fail when the command is gone already
        int closed = -1;
        EXPECT_LT(SecondsFor([&] { closed = job->Close(); }), 5.0) << c.name;
        EXPECT_EQ(closed, c.result) << c.name;
    }
}

TEST(LinuxPrinterCommand, CommandThatEndsEarlyFailsTheWriteWithoutSigpipe) {
    SignalDisposition default_pipe(SIGPIPE, SIG_DFL);
    ThreadSignalMask unblocked(SIG_UNBLOCK, {SIGPIPE});
    LinuxPrinter printer("|true");
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Write(AllByteValues(1 << 20)), 101);
    EXPECT_EQ(job->Write("more"), 101);
    EXPECT_EQ(job->Close(), 0);
    EXPECT_FALSE(SigpipePending());
}

TEST(LinuxPrinterCommand, SigpipeOfTheCallerIsLeftAsItWas) {
    static const struct {
        const char* name;
        bool pending_before;
    } kCases[] = {
        {"blocked, none pending", false},
        {"blocked, one pending already", true},
    };
    SignalDisposition default_pipe(SIGPIPE, SIG_DFL);
    for (const auto& c : kCases) {
        ThreadSignalMask blocked(SIG_BLOCK, {SIGPIPE});
        // Before the mask goes, on every path: a pending SIGPIPE would end the test process.
        struct TakeSigpipeOnExit {
            ~TakeSigpipeOnExit() { TakePendingSigpipe(); }
        } take_sigpipe;
        if (c.pending_before) pthread_kill(pthread_self(), SIGPIPE);
        {
            LinuxPrinter printer("|true");
            int result = -1;
            auto job = printer.StartJob(result);
            ASSERT_NE(job, nullptr) << c.name;
            EXPECT_EQ(job->Write(AllByteValues(1 << 20)), 101) << c.name;
            job->Close();
        }
        EXPECT_EQ(SigpipePending(), c.pending_before) << c.name;
    }
}

TEST(LinuxPrinterCommand, WhatTheCommandPrintsNeverReachesOurOutput) {
    TempDir dir;
    const std::string capture = dir / "capture";
    const std::string ran = dir / "ran";
    LinuxPrinter printer("|echo out; echo err >&2; cat >/dev/null; echo done > " + Quoted(ran));
    int closed = -1;
    {
        // Our standard output and error go to a file while the job runs; restored on every path.
        struct Redirect {
            int saved_out, saved_err;
            explicit Redirect(int fd) {
                std::fflush(stdout);
                std::fflush(stderr);
                saved_out = dup(1);
                saved_err = dup(2);
                dup2(fd, 1);
                dup2(fd, 2);
            }
            ~Redirect() {
                dup2(saved_out, 1);
                dup2(saved_err, 2);
                close(saved_out);
                close(saved_err);
            }
        };
        const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        Redirect redirect(fd);
        close(fd);
        int result = -1;
        auto job = printer.StartJob(result);
        if (job != nullptr) {
            job->Write("page\f");
            closed = job->Close();
        }
    }
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(ReadFile(ran), "done\n") << "the command did not run to its end";
    EXPECT_EQ(ReadFile(capture), "");
}

TEST(LinuxPrinterCommand, CommandRunsDetachedWithDefaultSignalsAndNothingOfOurs) {
    TempDir dir;
    const std::string stat_file = dir / "stat";
    const std::string status_file = dir / "status";
    const std::string fds_file = dir / "fds";
    // As the reader has it while it shows the screen, and more.
    SignalDisposition ignore_pipe(SIGPIPE, SIG_IGN);
    SignalDisposition ignore_int(SIGINT, SIG_IGN);
    SignalDisposition ignore_hup(SIGHUP, SIG_IGN);
    SignalDisposition ignore_tstp(SIGTSTP, SIG_IGN);
    ThreadSignalMask blocked(SIG_BLOCK, {SIGTERM, SIGUSR1, SIGWINCH});
    const int stray_fd = fcntl(2, F_DUPFD, 57);  // not close-on-exec
    ASSERT_GE(stray_fd, 57);

    LinuxPrinter printer("|cat /proc/self/stat > " + Quoted(stat_file) +
                         "; cat /proc/self/status > " + Quoted(status_file) +
                         "; ls /proc/self/fd > " + Quoted(fds_file));
    int result = -1;
    auto job = printer.StartJob(result);
    close(stray_fd);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Close(), 0);

    // /proc/PID/stat: "pid (comm) state ppid pgrp session tty_nr ..."
    const std::string stat = ReadFile(stat_file);
    const size_t comm_end = stat.rfind(')');
    ASSERT_NE(comm_end, std::string::npos) << stat;
    std::istringstream fields(stat.substr(comm_end + 1));
    std::string state;
    long ppid = 0, pgrp = 0, session = 0, tty = -1;
    fields >> state >> ppid >> pgrp >> session >> tty;
    EXPECT_NE(session, long(getsid(0))) << "the command shares our session";
    EXPECT_EQ(tty, 0) << "the command has a controlling terminal";

    const std::string status = ReadFile(status_file);
    auto mask_of = [&](const std::string& key) {
        const size_t at = status.find("\n" + key + ":");
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos
                   ? ~0ull
                   : std::stoull(status.substr(at + key.size() + 2), nullptr, 16);
    };
    const unsigned long long ignored = mask_of("SigIgn");
    const unsigned long long blocked_mask = mask_of("SigBlk");
    for (int sig : {SIGPIPE, SIGINT, SIGHUP, SIGTSTP}) {
        EXPECT_EQ(ignored & (1ull << (sig - 1)), 0u) << "signal " << sig << " still ignored";
    }
    EXPECT_EQ(blocked_mask, 0u) << "signals still blocked";

    std::istringstream fds(ReadFile(fds_file));
    std::string fd;
    int listed = 0;
    while (fds >> fd) {
        ++listed;
        EXPECT_NE(fd, std::to_string(stray_fd)) << "an inherited descriptor";
    }
    EXPECT_GE(listed, 3);
}

// True once nothing of that pid runs or waits to be reaped; waits a little for the system.
bool Gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (kill(pid, 0) != 0 && errno == ESRCH) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// True once the process no longer runs: gone, or ended and left for its new parent (the
// system's first process, which takes its time) to reap. Waits a little for the system.
bool Ended(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
        const size_t name_end = stat.rfind(')');
        if (stat.empty() ||
            (name_end != std::string::npos && stat.compare(name_end, 3, ") Z") == 0))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A job that gives up on its command ends the command's whole process group (which lives in a
// session of its own), whichever way the job gives up.
TEST(LinuxPrinterCommand, CommandThatKeepsRunningIsEndedWithItsGroupWhenTheJobGivesUp) {
    const struct {
        const char* name;
        const char* command;  // writes the pids to end into the file named after it
        bool close;           // Close, or destroy the job without it
    } kCases[] = {
        // clang-format off
        {"a command that sleeps, at the close's timeout", "echo $$ > %; exec sleep 777", true},
        {"a command in the background of the shell", "sleep 777 & echo $! > %; wait", true},
        {"a shell that ignores the terminate is killed", "trap '' TERM; echo $$ > %; while :; do sleep 1; done", true},
        {"a job destroyed without its close", "echo $$ > %; exec sleep 777", false},
        // clang-format on
    };
    for (const auto& c : kCases) {
        TempDir dir;
        const std::string pid_file = dir / "pid";
        std::string command = c.command;
        command.replace(command.find('%'), 1, Quoted(pid_file));
        LinuxPrinter printer("|" + command, 300);
        int result = -1;
        auto job = printer.StartJob(result);
        ASSERT_NE(job, nullptr) << c.name;
        EXPECT_EQ(job->Write("page\f"), 0) << c.name;
        const pid_t pid = pid_t(std::atol(AwaitFileText(pid_file).c_str()));
        ASSERT_GT(pid, 0) << c.name;
        if (c.close) {
            EXPECT_EQ(job->Close(), 101) << c.name;
        }
        job.reset();
        EXPECT_TRUE(Gone(pid)) << c.name << ": the command still runs";
        if (!Gone(pid)) kill(pid, SIGKILL);
    }
}

// A command that ended with work of its own still running in the background (in its group):
// the job is done, and that work is ended when the printer goes, as the reader ends. A program
// that means to outlive the reader leaves the group with setsid.
TEST(LinuxPrinterCommand, WhatACommandLeftRunningEndsWithThePrinter) {
    const struct {
        const char* name;
        const char* command;  // writes the pid of its background work to the file named after it
        bool outlives;
    } kCases[] = {
        // clang-format off
        {"a sleep in the background", "cat >/dev/null; sleep 1001 & echo $! > %", false},
        {"background work that ignores the terminate is killed", "cat >/dev/null; (trap '' TERM; exec sleep 1001) & echo $! > %", false},
        {"a stopped one is ended too", "cat >/dev/null; sleep 1001 & kill -STOP $!; echo $! > %", false},
        {"a program that detached itself stays", "cat >/dev/null; setsid sleep 1001 & echo $! > %", true},
        // clang-format on
    };
    for (const auto& c : kCases) {
        TempDir dir;
        const std::string pid_file = dir / "pid";
        std::string command = c.command;
        command.replace(command.find('%'), 1, Quoted(pid_file));
        pid_t pid = 0;
        {
            LinuxPrinter printer("|" + command, 2000);
            int result = -1;
            auto job = printer.StartJob(result);
            ASSERT_NE(job, nullptr) << c.name;
            EXPECT_EQ(job->Write("page\f"), 0) << c.name;
            EXPECT_EQ(job->Close(), 0) << c.name << ": the command itself succeeded";
            job.reset();
            pid = pid_t(std::atol(AwaitFileText(pid_file).c_str()));
            ASSERT_GT(pid, 0) << c.name;
            EXPECT_EQ(kill(pid, 0), 0) << c.name << ": the background work ended with the job";
        }
        if (c.outlives) {
            EXPECT_EQ(kill(pid, 0), 0) << c.name << ": ended though it left the group";
            kill(pid, SIGKILL);
        } else {
            EXPECT_TRUE(Ended(pid)) << c.name << ": still runs after the printer went";
            if (!Ended(pid)) kill(pid, SIGKILL);
        }
    }
}

// The leader of a command that ended is reaped as soon as nothing of its group runs: at the
// close, or at a later job once its background work has ended. No process is left to wait.
TEST(LinuxPrinterCommand, EndedCommandsAreReapedWithoutWaiting) {
    TempDir dir;
    const std::string first_pid = dir / "first", second_pid = dir / "second";
    LinuxPrinter printer("|cat >/dev/null; echo $$ >> " + Quoted(first_pid), 2000);
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Close(), 0);
    const pid_t leader = pid_t(std::atol(ReadFile(first_pid).c_str()));
    ASSERT_GT(leader, 0);
    EXPECT_NE(kill(leader, 0), 0) << "the leader of a command that ended waits to be reaped";

    LinuxPrinter background("|cat >/dev/null; echo $$ > " + Quoted(second_pid) + "; sleep 0.3 &",
                            2000);
    job = background.StartJob(result);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->Close(), 0);
    job.reset();
    const pid_t second = pid_t(std::atol(ReadFile(second_pid).c_str()));
    ASSERT_GT(second, 0);
    EXPECT_EQ(kill(second, 0), 0) << "kept while its background work runs";
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    job = background.StartJob(result);  // a later job reaps what has ended since
    ASSERT_NE(job, nullptr);
    EXPECT_NE(kill(second, 0), 0) << "the leader was not reaped at the next job";
    job->Close();
}

TEST(LinuxPrinterCommand, GivingUpEndsTheCloseAndTheCommandAtOnce) {
    TempDir dir;
    const std::string pid_file = dir / "pid";
    LinuxPrinter printer("|echo $$ > " + Quoted(pid_file) + "; exec sleep 777", 60000);
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);
    const pid_t pid = pid_t(std::atol(AwaitFileText(pid_file).c_str()));
    int asked = 0;
    job->SetGiveUpCheck([&] { return ++asked >= 3; });
    EXPECT_EQ(job->Close(), 101);
    EXPECT_GE(asked, 3) << "the close did not ask";
    EXPECT_TRUE(Gone(pid));
}

TEST(LinuxPrinterPath, GivingUpEndsAStalledWriteAtOnce) {
    TempDir dir;
    Fifo fifo(dir / "lpt1");
    ASSERT_GE(fifo.reader, 0);
    LinuxPrinter printer(fifo.path, 60000);
    ASSERT_TRUE(Ready(printer.Status()));
    int result = -1;
    auto job = printer.StartJob(result);
    ASSERT_NE(job, nullptr);
    int asked = 0;
    job->SetGiveUpCheck([&] { return ++asked >= 2; });
    EXPECT_EQ(job->Write(AllByteValues(1 << 20)), 101) << "a megabyte cannot fit the FIFO";
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(job->Write("x"), 101) << "the job counts as stalled";
    EXPECT_EQ(asked, 2) << "no second wait";
    job->Close();
}

}  // namespace

}  // namespace selfdoc
