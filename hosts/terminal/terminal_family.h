// What a terminal takes beyond its description, judged by the family its type name belongs to.
// Requests a terminal does not know are not harmless everywhere (st prints a complaint for each
// on its standard error), so each mode goes only to the terminals known to take it.
#pragma once

#include <string_view>

#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

// Sets the modes of `caps` that descriptions do not name (xterm's alternate scroll and meta
// modes) for terminal type `term`, and bracketed paste where the description has no strings for
// it but the terminal takes it.
void AddFamilyModes(std::string_view term, TerminalCaps& caps);

}  // namespace selfdoc
