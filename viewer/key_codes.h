// Key codes as ReadCommandKey returns them: characters as they are, and the scan codes of the
// extended keys (which come with ExtendedKey set).
#pragma once

#include <cstdint>

namespace selfdoc {

namespace key_code {

// Characters.
constexpr uint8_t kCtrlE = 5;  // the wheel of some terminals (st): a line down, as in less
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kEnter = 13;
constexpr uint8_t kEsc = 27;
constexpr uint8_t kCtrlY = 25;  // ... and a line up
constexpr uint8_t kSpace = 32;

// Scan codes of extended keys.
constexpr uint8_t kF1 = 59;
constexpr uint8_t kHome = 71;
constexpr uint8_t kUp = 72;
constexpr uint8_t kPgUp = 73;
constexpr uint8_t kLeft = 75;
constexpr uint8_t kRight = 77;
constexpr uint8_t kEnd = 79;
constexpr uint8_t kDown = 80;
constexpr uint8_t kPgDn = 81;
constexpr uint8_t kIns = 82;
constexpr uint8_t kDel = 83;
constexpr uint8_t kCtrlPgDn = 118;
constexpr uint8_t kAlt1 = 120;  // Alt-1..Alt-9 are 120..128
constexpr uint8_t kAlt9 = 128;
constexpr uint8_t kAlt0 = 129;
constexpr uint8_t kCtrlPgUp = 132;

}  // namespace key_code

}  // namespace selfdoc
