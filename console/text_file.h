// Text files for the print job: a disk file, or the device "LPT1". No operation stops the
// program; a failure shows only in LastIOResult.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

struct TextFile {
    std::string name;
    FILE* stream = nullptr;
    bool is_pipe = false;
};

void AssignFile(TextFile& f, std::string_view name);
void OpenExisting(TextFile& f);     // result 0 when the file exists and can be read
void CreateOutput(TextFile& f);     // creates or empties the file, or opens the device
void WriteChar(TextFile& f, uint8_t ch);
void WriteString(TextFile& f, std::string_view text);
void WriteInteger(TextFile& f, long value, int width);
void WriteLineEnd(TextFile& f);
void CloseFile(TextFile& f);
// Code of the latest failed operation, 0 if none; reading clears it.
int LastIOResult();

// Where "LPT1" leads: SELFDOC_LPT1 names a path (default /dev/lp0) or "|COMMAND".
std::string PrinterTarget();
