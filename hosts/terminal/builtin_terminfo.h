// Descriptions of common terminal types carried in the reader, for systems without a terminfo
// database (a minimal container, a static reader on a foreign system). Each holds what
// ReadDescription reads of the database's entry of that name on the build machine; the tables
// are generated at build time by tools/make_builtin_terminfo.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "hosts/terminal/terminal_description.h"

namespace selfdoc {

// A terminal's capabilities as runs of NUL-ended fields, one run per kind: strings as name and
// value (padding removed, never empty), numbers as name and decimal value, flags as the names of
// those set. Capabilities not listed are absent. Runs of text rather than arrays of pointers keep
// the tables small: a position-independent reader would need a relocation for every pointer.
struct BuiltinTerminal {
    const char* name;
    std::string_view strings, numbers, flags;
};

// Defined in the generated source.
std::span<const BuiltinTerminal> BuiltinTerminals();

const BuiltinTerminal* FindBuiltinTerminal(std::string_view name);
TerminalDescription DescriptionFromBuiltin(const BuiltinTerminal& terminal);

// The built-in type that stands in for a type of a known family: xterm-256color for every
// `xterm-*` and for the emulators that name themselves (kitty, ghostty, alacritty, foot,
// wezterm), screen for `screen*` and `tmux*`. Empty for others.
std::string_view StandInTerminal(std::string_view term);

// The description of terminal type `term`: the terminfo database's entry, which always wins, or
// the built-in one of that name when the database has none, or else the built-in stand-in of
// its family (named in `stand_in`). Nothing, with the reason, for a type none of these knows or
// that the database describes as a printing terminal.
std::optional<TerminalDescription> LoadTerminalDescription(const char* term, int fd,
                                                           std::string& error);

}  // namespace selfdoc
