// The devices the machine writes to besides its screen: disk files and the printer on the first
// parallel port. The text file services reach them only through these interfaces, so a test reads
// the printer stream and the files from memory and the reader plugs in the host's real ones.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace selfdoc {

// I/O result codes, as LastIOResult reports them.
namespace io_result {
constexpr int kOk = 0;
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kWriteFault = 101;  // the bytes did not all go out: disk full, device gone or stalled
constexpr int kFileNotOpen = 103;  // an operation on a file that is not open
}  // namespace io_result

// An output being written: a created disk file, or one printer job.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    // Asked while a write or the close waits for a device or file that takes nothing: true ends
    // the wait at once, as the stall timeout would (the user gave up). Unset: the wait runs out.
    void SetGiveUpCheck(std::function<bool()> check) { give_up_ = std::move(check); }
    // Sends the bytes on; an I/O result code, 0 when all of them went out.
    virtual int Write(std::string_view bytes) = 0;
    // Ends the output once everything written has gone out (or could not); an I/O result code.
    // Called at most once; the sink is destroyed afterwards.
    virtual int Close() = 0;

protected:
    const std::function<bool()>& GiveUpCheck() const { return give_up_; }
    bool GivenUp() const { return give_up_ && give_up_(); }

private:
    std::function<bool()> give_up_;
};

// Disk files, named as the user typed them; the host's disk takes them relative to the current
// directory.
class FileDevice {
public:
    virtual ~FileDevice() = default;
    // 0 when something of that name exists, else an I/O result code.
    virtual int Probe(const std::string& name) = 0;
    // Creates or empties the file; null, with the I/O result code in `result`, when it cannot.
    virtual std::unique_ptr<OutputSink> Create(const std::string& name, int& result) = 0;
};

// Printer status bits, as the BIOS printer service returns them in AH.
namespace printer_status {
constexpr uint8_t kNotBusy = 0x80;
constexpr uint8_t kAcknowledge = 0x40;
constexpr uint8_t kPaperOut = 0x20;
constexpr uint8_t kSelected = 0x10;
constexpr uint8_t kIoError = 0x08;
constexpr uint8_t kTimeout = 0x01;
constexpr uint8_t kReady = kNotBusy | kSelected;
}  // namespace printer_status

// What is plugged into the first parallel port.
class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    // The port's status byte (printer_status bits).
    virtual uint8_t Status() = 0;
    // Starts a job: the stream to the printer, or null with the I/O result code in `result`.
    virtual std::unique_ptr<OutputSink> StartJob(int& result) = 0;
};

// A printer that keeps every byte it received in memory: what the machine has on its port unless
// the reader plugs in the host's printer. Tests set its status, read its stream and make it stop
// taking data.
class CapturedPrinter : public PrinterDevice {
public:
    uint8_t status = printer_status::kReady;
    std::string received;  // the bytes of every job, in order
    int jobs_started = 0;
    int jobs_closed = 0;
    long accept_limit = -1;  // bytes taken in all before every write fails; -1: no limit
    int start_result = 0;    // not 0: every job is refused with this I/O result code
    int close_result = 0;    // what closing a job gives (a command that failed, say)

    uint8_t Status() override { return status; }
    std::unique_ptr<OutputSink> StartJob(int& result) override;
};

}  // namespace selfdoc
