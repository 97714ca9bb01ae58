#include "console/text_file.h"

#include "console/console.h"
#include "console/run_values.h"
#include "console/virtual_pc.h"

namespace selfdoc {

namespace {

constexpr size_t kBufferSize = 4096;
constexpr char kPrinterName[] = "LPT1";

RunValue<int> last_io_result{0};

void Fail(int code) {
    if (code != io_result::kOk) last_io_result = code;
}

// A device may take its time over what it is handed (a printer that is slow or stalls, a
// command that has yet to finish): the screen is brought up to date first, so the user sees the
// job's banner meanwhile.
void ShowScreenBeforeDeviceWork() {
    VirtualPc& pc = Machine();
    pc.Host().Present(pc);
}

// Sends what is buffered; an I/O result code.
int Flush(TextFile& f) {
    if (f.pending.empty()) return io_result::kOk;
    ShowScreenBeforeDeviceWork();
    const int result = f.sink->Write(f.pending);
    f.pending.clear();
    return result;
}

void Discard(TextFile& f) {
    if (f.sink) {
        f.pending.clear();
        f.sink->Close();
        f.sink.reset();
    }
    f.open_for_probe = false;
}

}  // namespace

void AssignFile(TextFile& f, std::string_view name) {
    Discard(f);
    f.kind = FileKind::Disk;
    f.name = std::string(name);
}

void AssignPrinter(TextFile& f) {
    Discard(f);
    f.kind = FileKind::Printer;
    f.name = kPrinterName;
}

void OpenExisting(TextFile& f) {
    if (IsOpen(f)) CloseFile(f);
    // The printer always exists; whether it can take data is its status.
    const int result =
        f.kind == FileKind::Printer ? io_result::kOk : Machine().Files().Probe(f.name);
    f.open_for_probe = result == io_result::kOk;
    Fail(result);
}

void CreateOutput(TextFile& f) {
    if (IsOpen(f)) CloseFile(f);
    int result = io_result::kOk;
    f.sink = f.kind == FileKind::Printer ? Machine().Printer().StartJob(result)
                                         : Machine().Files().Create(f.name, result);
    if (!f.sink && result == io_result::kOk) result = io_result::kFileNotFound;
    // Esc typed while the printer or the file takes nothing ends the wait at once; the key stays
    // queued for the job to read.
    if (f.sink) {
        f.sink->SetGiveUpCheck([] {
            FetchTypedKeys();
            return Machine().EscQueued();
        });
    }
    Fail(result);
}

void WriteChar(TextFile& f, uint8_t ch) {
    if (!f.sink) return Fail(io_result::kFileNotOpen);
    f.pending += char(ch);
    if (f.pending.size() >= kBufferSize) Fail(Flush(f));
}

void WriteString(TextFile& f, std::string_view text) {
    for (char ch : text) WriteChar(f, uint8_t(ch));
}

void WriteInteger(TextFile& f, long value, int width) {
    WriteString(f, IntegerToText(value, width));
}

void WriteLineEnd(TextFile& f) {
    WriteChar(f, 13);
    WriteChar(f, 10);
}

void CloseFile(TextFile& f) {
    if (f.open_for_probe) {
        f.open_for_probe = false;
        return;
    }
    if (!f.sink) return Fail(io_result::kFileNotOpen);
    const int flushed = Flush(f);
    ShowScreenBeforeDeviceWork();
    const int closed = f.sink->Close();
    f.sink.reset();
    // A printer job's close tells whether the job reached the printer: a printer command may
    // stop reading once it has what it needs and still succeed. A disk file fails by either.
    Fail(f.kind == FileKind::Printer || closed != io_result::kOk ? closed : flushed);
}

bool IsOpen(const TextFile& f) { return f.sink != nullptr || f.open_for_probe; }

int LastIOResult() {
    const int result = last_io_result;
    last_io_result = 0;
    return result;
}

}  // namespace selfdoc
