// What one document character becomes on its way out: on the printer, the style characters turn
// into Epson ESC/P sequences or nothing; in an export file they stay single bytes or are dropped.
// Both expand line ends and tabs.
#pragma once

#include <cstdint>
#include <string>

#include "console/run_values.h"
#include "console/text_file.h"

namespace selfdoc {

// The output of the running job: the printer or the export file.
extern RunObject<TextFile> PrintFile;
// The running job writes to a disk file, not to the printer.
extern RunValue<bool> ToFile;
// Closes a PrintFile a run left open (as AssignFile would close it), so that what was written
// still goes out; ResetRunValues then forgets the file and the close's result.
void CloseJobLeftOpen();

// The bytes of style sequence 1..4 (underline on, off; emphasized on, off) behind an ESC, when
// Epson codes are sent; nothing otherwise.
std::string EscapeBytes(int sequence, bool epson_codes);
// The bytes character ch becomes: for the printer by epson_codes, for a file by style_to_file.
std::string CharacterBytes(uint8_t ch, bool to_file, bool epson_codes, bool style_to_file);

// Writes ch to PrintFile, translated for the destination and the block's EpsonCodes and
// StyleToFile, and sets the block's OutputError from the result of that write.
void EmitChar(uint8_t ch);

}  // namespace selfdoc
