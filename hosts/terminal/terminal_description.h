// Everything the presenter takes from a terminal description: the capabilities it writes with
// and the key table. A built-in description holds exactly the capabilities these read.
#pragma once

#include <string>
#include <vector>

#include "hosts/terminal/key_decoder.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

struct TerminalDescription {
    TerminalCaps caps;
    std::vector<KeyBinding> keys;
    bool built_in = false;  // read from the reader's own copy, not from the terminfo database
    // The built-in type used in place of a type the system has no description of (a relative
    // of it); empty when the type itself was found.
    std::string stand_in;
};

TerminalDescription ReadDescription(const CapabilityString& string_cap,
                                    const CapabilityNumber& number_cap,
                                    const CapabilityFlag& flag_cap);
// The description LoadTerminfo loaded.
TerminalDescription DescriptionFromTerminfo();

}  // namespace selfdoc
