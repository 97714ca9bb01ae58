// The printer "LPT1" on Windows, as the user's setting SELFDOC_LPT1 names it: a path (a device such
// as LPT1 or \\server\printer, a file, a named pipe), or "|COMMAND", a command line for the command
// interpreter that takes each job's stream on its standard input. Without the setting, the LPT1
// device. Linked only into the reader; tests use the machine's captured printer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/devices.h"

namespace selfdoc {

class WindowsPrinter : public PrinterDevice {
public:
    // target: the setting's value, empty for LPT1. A write that cannot go on for stall_timeout_ms
    // fails, and so does every later write of that job, so that a printer that stops taking data
    // never freezes the reader.
    explicit WindowsPrinter(std::wstring target, int stall_timeout_ms = kDefaultStallTimeoutMs);
    ~WindowsPrinter() override;
    WindowsPrinter(const WindowsPrinter&) = delete;
    WindowsPrinter& operator=(const WindowsPrinter&) = delete;

    // A path is ready when it exists and opens for writing; a command always is.
    uint8_t Status() override;
    std::unique_ptr<OutputSink> StartJob(int& result) override;

    static constexpr int kDefaultStallTimeoutMs = 5000;

private:
    std::wstring target_;
    int stall_timeout_ms_;
    void* held_ = nullptr;  // opened by Status, handed to the job that follows
    // Process handles of commands whose job ended while they still ran; shared with the jobs,
    // which may outlive the printer. Closed once they have ended, and when the printer goes.
    std::shared_ptr<std::vector<void*>> running_commands_;
};

// The value of SELFDOC_LPT1, or empty when it is not set.
std::wstring WindowsPrinterSetting();

}  // namespace selfdoc
