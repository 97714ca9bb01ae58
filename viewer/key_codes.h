// Key codes as ReadCommandKey returns them: characters as they are, and the scan codes of the
// extended keys (which come with ExtendedKey set). The names the commands and dialogs use, taken
// from the PC keyboard's table.
#pragma once

#include <cstdint>

#include "console/pc_keyboard.h"

namespace selfdoc {

namespace key_code {

// Characters.
using pc_char::kBackspace;
using pc_char::kCtrlE;
using pc_char::kCtrlY;
using pc_char::kEnter;
using pc_char::kEsc;
using pc_char::kSpace;

// Scan codes of extended keys.
using pc_scan::kAlt0;
using pc_scan::kAlt1;  // Alt-1..Alt-9 are kAlt1..kAlt9
using pc_scan::kAlt9;
using pc_scan::kCtrlPgDn;
using pc_scan::kCtrlPgUp;
using pc_scan::kDel;
using pc_scan::kDown;
using pc_scan::kEnd;
using pc_scan::kF1;
using pc_scan::kHome;
using pc_scan::kIns;
using pc_scan::kLeft;
using pc_scan::kPgDn;
using pc_scan::kPgUp;
using pc_scan::kRight;
using pc_scan::kUp;

}  // namespace key_code

}  // namespace selfdoc
