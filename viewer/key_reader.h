// Reading one key for the whole program.
#pragma once

#include <cstdint>

#include "console/run_values.h"

namespace selfdoc {

// True when the last key ReadCommandKey returned came as two codes (0, then a scan code).
extern RunValue<bool> ExtendedKey;

// Waits for a key, letting the system idle meanwhile, and returns its code: the character, or
// the scan code of an extended key with ExtendedKey set.
uint8_t ReadCommandKey();

}  // namespace selfdoc
