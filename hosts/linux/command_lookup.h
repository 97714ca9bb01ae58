// Whether a printer command could start at all, known before any of the job is sent: the
// program its command line runs first must exist where the shell would look for it.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc {

enum class CommandLookup {
    kRunnable,  // the first program is there to run
    kMissing,   // the line is blank, or its first program is nowhere the shell would find it
    kUnknown,   // only the shell can tell (a builtin, an assignment, quoting, expansions)
};

// The first word of a shell command line when it plainly names a program to run: empty when the
// line is blank, or when the word is a shell keyword or builtin, an assignment, or holds
// characters that the shell would quote, expand or take as a redirection. `unknown` is set for
// the latter.
std::string LeadingProgram(std::string_view command, bool& unknown);

// Looks up the program of a simple command (no list, pipeline or subshell, where another program
// may stand in for it) as /bin/sh would: a word with a slash as a path from the current folder,
// any other in the folders of `path_variable` (an empty entry is the current folder). A null
// path_variable (PATH not set) leaves it to the shell.
CommandLookup LookUpCommand(std::string_view command, const char* path_variable);

}  // namespace selfdoc
