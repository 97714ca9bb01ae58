// Text files for the print job: a disk file, or the printer on the first parallel port (the
// device "LPT1"). No operation stops the program; a failure shows only in LastIOResult. Both go
// to the machine's devices (Machine().Files(), Machine().Printer()).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/devices.h"

namespace selfdoc {

enum class FileKind { Disk, Printer };

struct TextFile {
    FileKind kind = FileKind::Disk;
    std::string name;                  // a disk file's name as typed; "LPT1" for the printer
    std::unique_ptr<OutputSink> sink;  // set while open for output
    bool open_for_probe = false;       // OpenExisting found the file
    std::string pending;               // written, not yet handed to the sink
};

// A disk file of that name on the machine's file device. Closes what f had open.
void AssignFile(TextFile& f, std::string_view name);
// The printer on the first parallel port. Closes what f had open.
void AssignPrinter(TextFile& f);
void OpenExisting(TextFile& f);  // result 0 when the file exists
void CreateOutput(TextFile& f);  // creates or empties the file, or starts a printer job
// Writes are buffered: a failure shows in the result of the write that handed the buffer on, or
// in CloseFile's.
void WriteChar(TextFile& f, uint8_t ch);
void WriteString(TextFile& f, std::string_view text);
void WriteInteger(TextFile& f, long value, int width);
void WriteLineEnd(TextFile& f);
void CloseFile(TextFile& f);  // flushes and closes
bool IsOpen(const TextFile& f);
// Code of the latest failed operation, 0 if none; reading clears it.
int LastIOResult();

}  // namespace selfdoc
