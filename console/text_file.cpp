#include "console/text_file.h"

#include <cerrno>
#include <cstdlib>

#include "console/console.h"

namespace {

int last_io_result = 0;

constexpr int kFileNotOpen = 103;   // an operation on a file that is not open
constexpr int kWriteFault = 101;    // the write did not go through (disk full, device gone)

void Fail(int code) { last_io_result = code; }

int ErrnoCode() { return errno != 0 ? errno : kWriteFault; }

bool IsPrinterName(const std::string& name) {
    std::string upper;
    for (char c : name) upper += char(UpperCaseChar(uint8_t(c)));
    return upper == "LPT1";
}

}  // namespace

std::string PrinterTarget() {
    const char* target = std::getenv("SELFDOC_LPT1");
    return (target && *target) ? target : "/dev/lp0";
}

void AssignFile(TextFile& f, std::string_view name) {
    if (f.stream) CloseFile(f);
    f = TextFile{};
    f.name = std::string(name);
}

void OpenExisting(TextFile& f) {
    if (f.stream) CloseFile(f);
    errno = 0;
    std::string path = IsPrinterName(f.name) ? PrinterTarget() : f.name;
    f.stream = std::fopen(path.c_str(), "rb");
    if (!f.stream) Fail(errno == ENOENT ? 2 : ErrnoCode());
}

void CreateOutput(TextFile& f) {
    if (f.stream) CloseFile(f);
    errno = 0;
    if (IsPrinterName(f.name)) {
        std::string target = PrinterTarget();
        if (target[0] == '|') {
            // The user's own setting names the command; the shell runs it as they wrote it.
            f.stream = popen(target.c_str() + 1, "w");
            f.is_pipe = true;
        } else {
            f.stream = std::fopen(target.c_str(), "ab");  // each job appends to the device
        }
    } else {
        f.stream = std::fopen(f.name.c_str(), "wb");
    }
    if (!f.stream) return Fail(ErrnoCode());
    // Every character is written at once, so a failure (disk full, printer gone) shows in the
    // result of the write that met it, not later at a buffer flush.
    std::setvbuf(f.stream, nullptr, _IONBF, 0);
}

void WriteChar(TextFile& f, uint8_t ch) {
    if (!f.stream) return Fail(kFileNotOpen);
    errno = 0;
    if (std::fputc(ch, f.stream) == EOF) Fail(ErrnoCode());
}

void WriteString(TextFile& f, std::string_view text) {
    for (char ch : text) WriteChar(f, uint8_t(ch));
}

void WriteInteger(TextFile& f, long value, int width) { WriteString(f, IntegerToText(value, width)); }

void WriteLineEnd(TextFile& f) {
    WriteChar(f, 13);
    WriteChar(f, 10);
}

void CloseFile(TextFile& f) {
    if (!f.stream) return Fail(kFileNotOpen);
    errno = 0;
    int status = f.is_pipe ? pclose(f.stream) : std::fclose(f.stream);
    if (status != 0) Fail(ErrnoCode());
    f.stream = nullptr;
    f.is_pipe = false;
}

int LastIOResult() {
    int result = last_io_result;
    last_io_result = 0;
    return result;
}
