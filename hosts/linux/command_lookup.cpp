#include "hosts/linux/command_lookup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace selfdoc {

namespace {

// The reserved words and builtins of a POSIX shell, and those dash and bash add, that can start
// a command line: the shell runs them itself, so they are not looked up as programs.
constexpr std::string_view kShellWords[] = {
    "!",        "{",       "}",      "case",    "do",        "done",     "elif",    "else",
    "esac",     "fi",      "for",    "if",      "in",        "then",     "until",   "while",
    "function", "select",  "time",   "coproc",  ":",         ".",        "alias",   "bg",
    "break",    "builtin", "caller", "cd",      "chdir",     "command",  "compgen", "complete",
    "continue", "declare", "dirs",   "disown",  "echo",      "enable",   "eval",    "exec",
    "exit",     "export",  "false",  "fc",      "fg",        "getopts",  "hash",    "help",
    "history",  "jobs",    "kill",   "let",     "local",     "logout",   "mapfile", "popd",
    "printf",   "pushd",   "pwd",    "read",    "readarray", "readonly", "return",  "set",
    "shift",    "shopt",   "source", "suspend", "test",      "times",    "trap",    "true",
    "type",     "typeset", "ulimit", "umask",   "unalias",   "unset",    "wait",
};

bool IsShellWord(std::string_view word) {
    return std::find(std::begin(kShellWords), std::end(kShellWords), word) != std::end(kShellWords);
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n'; }
// Ends a word without being part of it: a blank or an operator.
bool EndsWord(char ch) {
    return IsBlank(ch) || ch == ';' || ch == '&' || ch == '|' || ch == '<' || ch == '>' ||
           ch == '(' || ch == ')';
}
// Stands for itself in a word: no quoting, expansion, pattern or assignment.
bool IsPlain(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           ch == '_' || ch == '-' || ch == '.' || ch == '/' || ch == '+' || ch == ',' ||
           ch == '@' || ch == '%' || ch == ':' || c >= 0x80;
}

// An executable regular file, as exec would take it.
bool IsProgram(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

}  // namespace

std::string LeadingProgram(std::string_view command, bool& unknown) {
    unknown = false;
    size_t start = 0;
    while (start < command.size() && IsBlank(command[start])) ++start;
    size_t end = start;
    while (end < command.size() && !EndsWord(command[end])) ++end;
    const std::string_view word = command.substr(start, end - start);
    if (word.empty()) {
        // A blank line runs nothing; one that opens with an operator or a redirection is the
        // shell's to judge.
        unknown = start < command.size();
        return {};
    }
    if (IsShellWord(word) || !std::all_of(word.begin(), word.end(), IsPlain)) {
        unknown = true;
        return {};
    }
    return std::string(word);
}

CommandLookup LookUpCommand(std::string_view command, const char* path_variable) {
    // In a list or a pipeline another program may stand in for a missing first one ("lp || lpr"),
    // so only a simple command is judged by its program.
    if (command.find_first_of(";&|()\n") != std::string_view::npos) return CommandLookup::kUnknown;
    bool unknown = false;
    const std::string program = LeadingProgram(command, unknown);
    if (unknown) return CommandLookup::kUnknown;
    if (program.empty()) return CommandLookup::kMissing;
    if (program.find('/') != std::string::npos)
        return IsProgram(program) ? CommandLookup::kRunnable : CommandLookup::kMissing;
    if (path_variable == nullptr) return CommandLookup::kUnknown;

    const std::string_view folders(path_variable);
    size_t from = 0;
    for (;;) {
        const size_t colon = std::min(folders.find(':', from), folders.size());
        const std::string_view folder = folders.substr(from, colon - from);
        const std::string candidate =
            folder.empty() ? program : std::string(folder) + "/" + program;
        if (IsProgram(candidate)) return CommandLookup::kRunnable;
        if (colon == folders.size()) return CommandLookup::kMissing;
        from = colon + 1;
    }
}

}  // namespace selfdoc
