// Reading one key for the whole program.
#pragma once

#include <cstdint>

namespace selfdoc {

// True when the last key ReadCommandKey returned came as two codes (0, then a scan code).
extern bool ExtendedKey;

// Waits for a key, letting the system idle meanwhile, and returns its code: the character, or
// the scan code of an extended key with ExtendedKey set.
uint8_t ReadCommandKey();
// Puts ExtendedKey back as it is at start-up.
void ResetKeyReader();

}  // namespace selfdoc
