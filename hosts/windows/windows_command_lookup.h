// Whether a printer command could start at all, known before any of the job is sent: the
// program that cmd.exe would run for a simple command line must exist where cmd.exe looks.
#pragma once

#include <string_view>

namespace selfdoc {

// True only when the line is blank, or is a simple command (no operators, redirections, quotes
// or variables) whose program, not one of cmd.exe's own commands, is in neither the current
// folder nor a folder of `path`, under its own name or with one of the extensions of
// `path_extensions` (PATHEXT, as ".COM;.EXE;.BAT"). False wherever only cmd.exe can tell.
bool CommandProgramMissing(std::wstring_view command, std::wstring_view path,
                           std::wstring_view path_extensions);

}  // namespace selfdoc
