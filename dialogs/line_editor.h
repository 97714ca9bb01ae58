// The one-line field on the status row in which the user types a find text, a page length or a
// file name.
#pragma once

#include <cstdint>
#include <string>

#include "console/run_values.h"

namespace selfdoc {

// Outcome of the latest field edit anywhere in the program: 1 after Enter, 0 after Esc.
extern RunValue<uint16_t> EditResult;
// The field inserts typed characters (true) or overwrites; Ins switches, start-up sets it.
extern RunValue<bool> InsertMode;

// Opens a field of `width` columns at (column, row) holding `initial_text` as its proposal and
// edits it until Enter or Esc. Sets `outcome` to 1 (Enter) or 0 (Esc) and returns the edited text
// after Enter, the initial text unchanged after Esc. A proposal longer than the field is shown
// and edited cut to the field's width.
std::string EditLine(uint8_t column, uint8_t row, const std::string& initial_text, uint8_t width,
                     uint16_t& outcome);

}  // namespace selfdoc
