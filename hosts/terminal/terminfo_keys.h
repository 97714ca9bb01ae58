// The key table of a terminal: which byte sequences are which PC keys, made from the terminal's
// description (its key capabilities) plus a few sequences terminals send whatever their
// description says.
#pragma once

#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

// `string_cap` answers for the description's key capabilities (kf1, kcuu1, kUP5...). The table
// comes sorted by bytes, no two alike.
std::vector<KeyBinding> KeyTableFromDescription(const CapabilityString& string_cap);

}  // namespace selfdoc
