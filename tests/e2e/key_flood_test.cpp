// Keys that arrive faster than the reader takes them (an unbracketed paste, a stuck key over a
// slow link): none is lost, however many, and the reader's memory stays bounded meanwhile.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/launch.h"
#include "tests/e2e/reader_session.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

namespace {

// The most memory the process has had in use (VmHWM), in KiB; -1 when it cannot be read.
long PeakResidentKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Two seconds of "NOT FOUND" on the status row, during which the reader takes no keys.
void ShowNotFound(PtyTerminal& terminal) {
    ASSERT_TRUE(terminal.Send("Fno such text\r"));
    ASSERT_TRUE(terminal.WaitFor([&] {
        return terminal.RowText(24).find("NOT FOUND") != std::string::npos;
    })) << terminal.Dump();
}

TEST(KeyFlood, KeysAfterAFloodDuringAMessageAreTakenInOrder) {
    const NumberedDocument document;
    ReaderSession session(document);
    ASSERT_EQ(session.Error(), "");
    PtyTerminal& terminal = session.Terminal();
    ShowNotFound(terminal);
    // 'x' is no command; the three Downs behind the flood must all arrive, after it.
    const std::string down = terminal.KeyBytes("kcud1").value_or("");
    ASSERT_FALSE(down.empty());
    ASSERT_TRUE(terminal.Send(std::string(5000, 'x') + down + down + down));
    ASSERT_EQ(WaitForFrame(terminal, Frame(document, 25, 4)), "");
    ASSERT_TRUE(terminal.Send("\x1b"));
    EXPECT_EQ(terminal.WaitExit(), 0);
}

TEST(KeyFlood, AnEscAfterAFloodEndsTheReader) {
    const struct {
        const char* name;
        size_t keys;
        bool during_message;
    } kCases[] = {
        {"5,000 keys during NOT FOUND", 5000, true},
        {"4 MiB of keys", size_t(4) << 20, false},
    };
    // Under the address sanitizer freed memory is held back for a while before it is used
    // again: not here, so that the peak shows what the reader keeps.
    const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
    TerminalOptions options = ReaderOn("", "xterm-256color");
    options.environment = {std::string("ASAN_OPTIONS=") +
                           (sanitizer_options ? sanitizer_options : "") +
                           ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"};
    for (const auto& c : kCases) {
        const NumberedDocument document;
        ReaderSession session(document, options, {});
        ASSERT_EQ(session.Error(), "") << c.name;
        PtyTerminal& terminal = session.Terminal();
        if (c.during_message) ShowNotFound(terminal);
        const long peak_before = PeakResidentKib(terminal.Pid());
        ASSERT_GT(peak_before, 0) << c.name;
        // Send returns once the reader has read all but what the terminal's buffers hold.
        ASSERT_TRUE(terminal.Send(std::string(c.keys, 'x'))) << c.name;
        const long peak_during = PeakResidentKib(terminal.Pid());
        ASSERT_TRUE(terminal.Send("\x1b")) << c.name;
        EXPECT_EQ(terminal.WaitExit(), 0) << c.name << ": the Esc after the flood ends the reader";
        // What is read ahead of the program is bounded: far less than the flood itself.
        EXPECT_LT(peak_during - peak_before, 1024) << c.name << ": KiB more at the peak";
    }
}

}  // namespace

}  // namespace selfdoc
