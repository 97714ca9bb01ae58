#include "tests/layout/include_rules.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <string_view>

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

enum class Role {
    Layer,   // program logic: includes downward, no host and no operating system
    Core,    // the console core below everything: the virtual PC and its services
    Host,    // a host folder beside the core: the only code that meets the operating system
    Hosts,   // what the hosts share (hosts/ itself): their policy, no operating system of its own
    Main,    // a program entry: builds the machine with its host and real devices
    Tools,   // the preparation tool and the build's generators: format, document, console only
    Format,  // the document format: built on the document layer, for the tools, not the reader
};

struct Place {
    std::string_view path;  // a folder, or one file
    int layer;
    Role role;
};

// A file stands at the longest path of this table that holds it. The tools sit above the
// document format and beside the viewer, so that they use the format, document and console
// layers only.
// clang-format off
constexpr Place kPlaces[] = {
    {"console", 0, Role::Core},
    {"hosts", 0, Role::Hosts},
    {"hosts/terminal", 0, Role::Host},
    {"hosts/linux", 0, Role::Host},
    {"hosts/windows", 0, Role::Host},
    {"hosts/web", 0, Role::Host},
    {"document", 1, Role::Layer},
    {"format", 2, Role::Format},
    {"tools", 3, Role::Tools},
    {"viewer", 3, Role::Layer},
    {"dialogs", 4, Role::Layer},
    {"print", 5, Role::Layer},
    {"search", 5, Role::Layer},
    {"app", 6, Role::Layer},
    {"app/main.cpp", 6, Role::Main},
    {"app/windows_main.cpp", 6, Role::Main},
    {"app/web_main.cpp", 6, Role::Main},
};
// clang-format on

// A host folder that includes another, and why.
struct HostUse {
    std::string_view from, to, reason;
};
constexpr HostUse kHostUses[] = {
    {"hosts/terminal", "hosts/linux",
     "the terminal's signal guard ends the process groups of the printer commands"},
};

// Headers of the operating system (POSIX, Linux, Windows, the web page's runtime) and of the
// terminal library: a name, or a folder ending in '/'. Standard C and C++ headers are not here:
// every system has them, so the plain output (app/plain_output.cpp), which writes the document to
// standard output with <cstdio>, needs no host function; <cerrno> is standard C too.
constexpr std::string_view kSystemHeaders[] = {
    "unistd.h",  "fcntl.h",      "termios.h",   "signal.h",  "poll.h",   "pthread.h", "sched.h",
    "spawn.h",   "dirent.h",     "dlfcn.h",     "pwd.h",     "grp.h",    "pty.h",     "utmp.h",
    "libgen.h",  "iconv.h",      "windows.h",   "io.h",      "bcrypt.h", "direct.h",  "conio.h",
    "process.h", "emscripten.h", "curses.h",    "ncurses.h", "term.h",   "sys/",      "linux/",
    "netinet/",  "arpa/",        "emscripten/",
};

bool Holds(std::string_view place, std::string_view path) {
    return path == place || (path.size() > place.size() && path.substr(0, place.size()) == place &&
                             path[place.size()] == '/');
}

const Place* PlaceOf(std::string_view path) {
    const Place* best = nullptr;
    for (const Place& place : kPlaces) {
        if (Holds(place.path, path) && (!best || place.path.size() > best->path.size()))
            best = &place;
    }
    return best;
}

std::string_view TopFolder(std::string_view path) { return path.substr(0, path.find('/')); }

bool IsSystemHeader(std::string_view name) {
    return std::any_of(
        std::begin(kSystemHeaders), std::end(kSystemHeaders), [&](std::string_view header) {
            return header.back() == '/' ? name.substr(0, header.size()) == header : name == header;
        });
}

bool HostUseAllowed(const Place& from, const Place& to) {
    return std::any_of(std::begin(kHostUses), std::end(kHostUses), [&](const HostUse& use) {
        return use.from == from.path && use.to == to.path;
    });
}

// The rule a quoted include of `target` from a file at `from` breaks, if any.
bool BreaksRule(const Place& from, const std::string& target, IncludeRule& rule) {
    const Place* to = PlaceOf(target);
    if (!to) {
        rule = IncludeRule::OutsideTheProgram;
        return true;
    }
    if (to->layer > from.layer) {
        rule = IncludeRule::Upward;
        return true;
    }
    // The hosts stand beside the console core: the host rules below say what may meet there.
    const auto is_host = [](Role role) { return role == Role::Host || role == Role::Hosts; };
    if (to->layer == from.layer && TopFolder(to->path) != TopFolder(from.path) &&
        !is_host(from.role) && !is_host(to->role)) {
        rule = IncludeRule::Sideways;
        return true;
    }
    if (to->role == Role::Format && from.role != Role::Format && from.role != Role::Tools) {
        rule = IncludeRule::FormatInTheReader;
        return true;
    }
    if (to->role == Role::Hosts) {
        // Every host may use what the hosts share; nothing below or above them may.
        switch (from.role) {
            case Role::Core: rule = IncludeRule::CoreIncludesHost; return true;
            case Role::Layer:
            case Role::Format: rule = IncludeRule::HostFromAbove; return true;
            default: return false;
        }
    }
    if (to->role != Role::Host || to->path == from.path) return false;
    switch (from.role) {
        case Role::Core: rule = IncludeRule::CoreIncludesHost; return true;
        case Role::Hosts:
        case Role::Host: rule = IncludeRule::HostIncludesHost; return !HostUseAllowed(from, *to);
        case Role::Layer:
        case Role::Format: rule = IncludeRule::HostFromAbove; return true;
        case Role::Main:
        case Role::Tools: return false;
    }
    return false;
}

void CheckFile(const fs::path& root, const fs::path& file, std::vector<IncludeViolation>& found) {
    static const std::regex include_line(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    const std::string name = fs::relative(file, root).generic_string();
    const Place* place = PlaceOf(name);
    if (!place) return;
    const bool system_headers_allowed =
        place->role == Role::Host || place->role == Role::Main || place->role == Role::Tools;
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, include_line)) continue;
        const std::string included = match[2];
        const std::string where = name + ":" + std::to_string(number) + " includes " + included;
        IncludeRule rule;
        if (match[1] == "<") {
            if (!system_headers_allowed && IsSystemHeader(included))
                found.push_back({IncludeRule::SystemHeader, where});
        } else if (BreaksRule(*place, included, rule)) {
            found.push_back({rule, where});
        }
    }
}

}  // namespace

const char* IncludeRuleName(IncludeRule rule) {
    switch (rule) {
        case IncludeRule::Upward: return "runs upward";
        case IncludeRule::Sideways: return "runs sideways";
        case IncludeRule::CoreIncludesHost: return "the console core includes a host folder";
        case IncludeRule::HostIncludesHost: return "a host folder includes another";
        case IncludeRule::HostFromAbove: return "a host folder reached from above the console";
        case IncludeRule::FormatInTheReader: return "the reader includes the document format";
        case IncludeRule::OutsideTheProgram: return "outside the program's folders";
        case IncludeRule::SystemHeader: return "an operating-system header";
    }
    return "?";
}

IncludeCheck CheckIncludes(const fs::path& root) {
    std::vector<fs::path> sources;
    for (const Place& place : kPlaces) {
        const fs::path folder = root / place.path;
        if (place.path != TopFolder(place.path) || !fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    IncludeCheck check;
    check.files = int(sources.size());
    for (const fs::path& file : sources) CheckFile(root, file, check.violations);
    return check;
}

std::string ViolationsOf(const std::vector<IncludeViolation>& all, IncludeRule rule) {
    std::string out;
    for (const IncludeViolation& v : all)
        if (v.rule == rule) out += v.where + "\n";
    return out;
}

}  // namespace selfdoc
