// The printer "LPT1" on Windows, as the user's setting SELFDOC_LPT1 names it: a path (a device such
// as LPT1 or \\server\printer, a file, a named pipe), or "|COMMAND", a command line for the command
// interpreter that takes each job's stream on its standard input. Without the setting, the LPT1
// device. A command that cannot start or that fails fails its job, and what a command leaves
// running ends with the reader. Linked only into the reader; tests use the machine's captured
// printer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/devices.h"

namespace selfdoc {

struct StartedCommand;  // a printer command's process and job object

class WindowsPrinter : public PrinterDevice {
public:
    // target: the setting's value, empty for LPT1. A write that cannot go on for stall_timeout_ms
    // fails, and so does every later write of that job, so that a printer that stops taking data
    // never freezes the reader.
    explicit WindowsPrinter(std::wstring target, int stall_timeout_ms = kDefaultStallTimeoutMs);
    ~WindowsPrinter() override;
    WindowsPrinter(const WindowsPrinter&) = delete;
    WindowsPrinter& operator=(const WindowsPrinter&) = delete;

    // A path is ready when it opens for writing, or when it names a file yet to be made in a
    // folder that exists (the job makes it); a command unless its program is surely missing.
    uint8_t Status() override;
    std::unique_ptr<OutputSink> StartJob(int& result) override;

    static constexpr int kDefaultStallTimeoutMs = 5000;

private:
    std::wstring target_;
    int stall_timeout_ms_;
    // A path the setting names that does not exist yet is created by the job; the default
    // device never is.
    bool creates_file_;
    void* held_ = nullptr;  // opened by Status, handed to the job that follows
    // Commands whose job ended while something they started still ran; shared with the jobs,
    // which may outlive the printer. Let go of once nothing of them runs, and ended when the
    // printer goes.
    std::shared_ptr<std::vector<StartedCommand>> commands_;
};

// The value of SELFDOC_LPT1, or empty when it is not set.
std::wstring WindowsPrinterSetting();

}  // namespace selfdoc
