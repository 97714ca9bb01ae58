/*
 * Builds a terminal description from three lookups (strings, numbers, flags), so the capabilities
 * and the key table come from the same source, here terminfo.
 */
#include "console/terminal/terminal_description.h"

#include "console/terminal/terminfo_keys.h"

namespace selfdoc {

TerminalDescription ReadDescription(const CapabilityString& string_cap,
                                    const CapabilityNumber& number_cap,
                                    const CapabilityFlag& flag_cap) {
    // The key table needs only the string lookup; the last two members start as false and empty.
    return {CapsFromDescription(string_cap, number_cap, flag_cap),
            KeyTableFromDescription(string_cap),
            false,
            {}};
}

TerminalDescription DescriptionFromTerminfo() {
    return ReadDescription(TerminfoString, TerminfoNumber, TerminfoFlag);
}

}  // namespace selfdoc
