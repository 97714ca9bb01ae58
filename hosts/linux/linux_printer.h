// The printer "LPT1" on Linux, as the user's setting SELFDOC_LPT1 names it: a path (a printer
// device such as /dev/lp0, a plain file, created when it does not exist yet, a FIFO), or
// "|COMMAND", a command that takes each job's stream on its standard input (such as "|lp -o raw",
// a raw queue of the system's spooler). A command that cannot start or that fails fails its job.
// Linked only into the reader; tests use the machine's captured printer.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "console/devices.h"

namespace selfdoc {

class LinuxPrinter : public PrinterDevice {
public:
    // target: the setting's value, empty for /dev/lp0. A write that cannot go on for
    // stall_timeout_ms fails, and so does every later write of that job, so that a printer that
    // stops taking data never freezes the reader.
    explicit LinuxPrinter(std::string target, int stall_timeout_ms = kDefaultStallTimeoutMs);
    ~LinuxPrinter() override;
    LinuxPrinter(const LinuxPrinter&) = delete;
    LinuxPrinter& operator=(const LinuxPrinter&) = delete;

    uint8_t Status() override;
    std::unique_ptr<OutputSink> StartJob(int& result) override;

    static constexpr int kDefaultStallTimeoutMs = 5000;

private:
    std::string target_;
    int stall_timeout_ms_;
    // A path the setting names that does not exist yet is created by the job; the default
    // device never is.
    bool creates_file_;
    int held_fd_ = -1;  // opened by Status, handed to the job that follows
    // The groups of commands whose job ended while something of them still ran; shared with the
    // jobs, which may outlive the printer. Reaped without waiting at the next job once nothing
    // of them runs, and ended when the printer goes.
    std::shared_ptr<std::vector<pid_t>> command_groups_;
};

// The value of SELFDOC_LPT1, or empty when it is not set.
std::string PrinterSettingFromEnvironment();

// The BIOS status byte for a Linux parallel port status (LPGETSTATUS): the busy and error lines
// are active low there, the BIOS reports "not busy" and "I/O error" as set bits.
uint8_t BiosStatusFromLinuxStatus(int lp_status);

}  // namespace selfdoc
