/*
 * Turns capability lookups by name into one TerminalDescription, either from the caller's lookups
 * or from the terminfo entry that LoadTerminfo must have loaded first.
 */
#include "hosts/terminal/terminal_description.h"

#include "hosts/terminal/terminfo_keys.h"
#include "hosts/terminal/terminfo_strings.h"

namespace selfdoc {

TerminalDescription ReadDescription(const CapabilityString& string_cap,
                                    const CapabilityNumber& number_cap,
                                    const CapabilityFlag& flag_cap) {
    // The last two values mark a database entry; a caller with another source sets them
    // afterwards.
    return {CapsFromDescription(string_cap, number_cap, flag_cap),
            KeyTableFromDescription(string_cap),
            false,
            {}};
}

TerminalDescription DescriptionFromTerminfo() {
    // Must outlive the call below, whose lambdas refer to it; the returned description keeps no
    // lookup.
    const LoadedTerminfoStrings loaded;
    // Looked up through a reference: a std::function would otherwise hold a copy of the tables.
    return ReadDescription([&](const char* name) { return loaded(name); },
                           [&](const char* name) { return loaded.Number(name); },
                           [&](const char* name) { return loaded.Flag(name); });
}

}  // namespace selfdoc
