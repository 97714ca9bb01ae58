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

// The tests, the benchmark and the fuzz targets. A unit test of a folder may include what a file
// of that folder may, its own folder of tests and the unit tests' support (tests/unit itself and
// tests/support); the support, which builds a whole headless reader, may include any folder of
// the program. The others reach only the places kTestReach gives them. All of them may include
// system headers: they run programs, pseudo-terminals and temporary folders.
enum class TestKind {
    Support,   // the tests' own helpers
    UnitTest,  // the unit tests of one folder of the program, `tests`
    Harness,   // end-to-end tests, benchmark, fuzz targets: what kTestReach gives them
};

struct TestPlace {
    std::string_view path;  // a folder of tests
    TestKind kind;
    std::string_view tests;  // for a unit test, the folder of the program it tests
};

// clang-format off
constexpr TestPlace kTestPlaces[] = {
    {"tests/support", TestKind::Support, ""},
    {"tests/unit", TestKind::Support, ""},
    {"tests/unit/console", TestKind::UnitTest, "console"},
    {"tests/unit/hosts", TestKind::UnitTest, "hosts"},
    {"tests/unit/hosts/terminal", TestKind::UnitTest, "hosts/terminal"},
    {"tests/unit/hosts/linux", TestKind::UnitTest, "hosts/linux"},
    {"tests/unit/hosts/windows", TestKind::UnitTest, "hosts/windows"},
    {"tests/unit/hosts/web", TestKind::UnitTest, "hosts/web"},
    {"tests/unit/document", TestKind::UnitTest, "document"},
    {"tests/unit/tools", TestKind::UnitTest, "tools"},
    {"tests/unit/viewer", TestKind::UnitTest, "viewer"},
    {"tests/unit/dialogs", TestKind::UnitTest, "dialogs"},
    {"tests/unit/print", TestKind::UnitTest, "print"},
    {"tests/unit/search", TestKind::UnitTest, "search"},
    {"tests/unit/app", TestKind::UnitTest, "app"},
    {"tests/e2e", TestKind::Harness, ""},
    {"tests/web", TestKind::Harness, ""},
    {"tests/windows", TestKind::Harness, ""},
    {"tests/layout", TestKind::Harness, ""},
    {"bench", TestKind::Harness, ""},
    {"fuzz", TestKind::Harness, ""},
};
// clang-format on

// A place a folder of tests may include: a folder or one file.
struct TestReach {
    std::string_view from, to;
};

// What the end-to-end tests and the benchmark run is the real reader: they include their harness
// (tests/e2e), the test support, and the console and document format for the bytes they check.
// The fuzz targets include what they drive: the whole reader through its logic, the tools, and
// the terminal's key decoding and the Linux disk, which run on the fuzzer's machine.
// clang-format off
constexpr TestReach kTestReach[] = {
    {"tests/e2e", "tests/e2e"},
    {"tests/e2e", "tests/support"},
    {"tests/e2e", "console"},
    {"tests/e2e", "format"},
    {"tests/web", "tests/web"},
    {"tests/web", "tests/e2e"},
    {"tests/web", "tests/support"},
    {"tests/web", "console"},
    {"tests/web", "format"},
    {"tests/windows", "tests/windows"},
    {"tests/layout", "tests/layout"},
    {"bench", "bench"},
    {"bench", "tests/e2e"},
    {"bench", "tests/support"},
    {"bench", "console"},
    {"bench", "format"},
    {"fuzz", "fuzz"},
    {"fuzz", "console"},
    {"fuzz", "document"},
    {"fuzz", "format"},
    {"fuzz", "tools"},
    {"fuzz", "viewer"},
    {"fuzz", "dialogs"},
    {"fuzz", "print"},
    {"fuzz", "search"},
    {"fuzz", "app"},
    {"fuzz", "hosts/terminal"},
    {"fuzz", "hosts/linux"},
};
// clang-format on

// Where tests go beyond their reach, and why: a folder or one file on each side.
struct TestUse {
    std::string_view from, to, reason;
};
constexpr TestUse kTestReachBeyond[] = {
    // ResetProgramState() puts every value of the run back, as each run of the reader starts.
    {"tests/unit", "app/program_state.h", "every test starts from a fresh run"},
    {"tests/unit/document", "viewer/title_row.h", "the header line is checked where it shows"},
    {"tests/unit/document", "viewer/screen_values.h", "the title row's colour"},
    {"tests/unit/app/colour_contrast_test.cpp", "hosts/terminal",
     "the colour schemes are checked in the colours a terminal shows them in"},
    {"tests/e2e/windows_console_window_test.cpp", "hosts/windows/console_cells.h",
     "the console window's cells are read back as the Windows host writes them"},
};

// Headers of the operating system (POSIX, Linux, Windows, the web page's runtime), of the terminal
// library and of the common UI libraries (a terminal's menus, forms and panels, X11, GTK, Qt, SDL
// and the like), which the program's logic never meets: a name, or a folder ending in '/'.
// Standard C and C++ headers are not here: every system has them, so the plain output
// (app/plain_output.cpp), which writes the document to standard output with <cstdio>, needs no
// host function; <cerrno> is standard C too.
// clang-format off
constexpr std::string_view kSystemHeaders[] = {
    // POSIX and Linux
    "unistd.h", "fcntl.h", "termios.h", "signal.h", "poll.h", "pthread.h", "sched.h", "spawn.h",
    "dirent.h", "dlfcn.h", "pwd.h", "grp.h", "pty.h", "utmp.h", "libgen.h", "iconv.h",
    "sys/", "linux/", "netinet/", "arpa/",
    // Windows
    "windows.h", "io.h", "bcrypt.h", "direct.h", "conio.h", "process.h",
    // The web page's runtime
    "emscripten.h", "emscripten/",
    // Terminal libraries
    "curses.h", "ncurses.h", "ncursesw/", "ncurses/", "term.h", "termcap.h", "menu.h", "form.h",
    "panel.h", "cdk.h", "slang.h", "newt.h", "readline/", "vterm.h",
    // Window systems and UI toolkits
    "X11/", "xcb/", "wayland-client.h", "gtk/", "gdk/", "glib.h", "glib/", "QtCore/", "QtGui/",
    "QtWidgets/", "SDL.h", "SDL2/", "SDL3/", "GL/", "GLFW/", "FL/", "wx/", "cairo.h", "cairo/",
};
// clang-format on

bool Holds(std::string_view place, std::string_view path) {
    return path == place || (path.size() > place.size() && path.substr(0, place.size()) == place &&
                             path[place.size()] == '/');
}

// The entry of `table` whose path is the longest that holds `path`, or none.
template <typename Entry, size_t N>
const Entry* LongestHolder(const Entry (&table)[N], std::string_view path) {
    const Entry* best = nullptr;
    for (const Entry& entry : table) {
        if (Holds(entry.path, path) && (!best || entry.path.size() > best->path.size()))
            best = &entry;
    }
    return best;
}

const Place* PlaceOf(std::string_view path) { return LongestHolder(kPlaces, path); }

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

const TestPlace* TestPlaceOf(std::string_view path) { return LongestHolder(kTestPlaces, path); }

// Whether a quoted include of `target` from the file `name` in the tests' `place` breaks their
// rule, and which.
bool TestBreaksRule(const TestPlace& place, std::string_view name, const std::string& target,
                    IncludeRule& rule) {
    const bool beyond_allowed = std::any_of(
        std::begin(kTestReachBeyond), std::end(kTestReachBeyond),
        [&](const TestUse& use) { return Holds(use.from, name) && Holds(use.to, target); });
    if (beyond_allowed) return false;
    rule = IncludeRule::BeyondTheTestsReach;
    const bool reached =
        std::any_of(std::begin(kTestReach), std::end(kTestReach), [&](const TestReach& reach) {
            return reach.from == place.path && Holds(reach.to, target);
        });
    if (const TestPlace* to = TestPlaceOf(target)) {
        const bool unit_support = place.kind != TestKind::Harness && to->kind == TestKind::Support;
        return !(to == &place || unit_support || reached);
    }
    switch (place.kind) {
        case TestKind::Support: return !PlaceOf(target);
        case TestKind::UnitTest: {
            // As a file of the folder it tests.
            const Place* tested = PlaceOf(place.tests);
            return !tested || BreaksRule(*tested, target, rule);
        }
        case TestKind::Harness: return !reached;
    }
    return true;
}

void CheckFile(const fs::path& root, const fs::path& file, std::vector<IncludeViolation>& found) {
    static const std::regex include_line(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
    const std::string name = fs::relative(file, root).generic_string();
    const Place* place = PlaceOf(name);
    const TestPlace* test_place = TestPlaceOf(name);
    if (!place && !test_place) return;
    const bool system_headers_allowed = test_place || place->role == Role::Host ||
                                        place->role == Role::Main || place->role == Role::Tools;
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
        } else if (test_place ? TestBreaksRule(*test_place, name, included, rule)
                              : BreaksRule(*place, included, rule)) {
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
        case IncludeRule::BeyondTheTestsReach:
            return "a test includes what it neither tests nor drives";
    }
    return "?";
}

IncludeCheck CheckIncludes(const fs::path& root) {
    std::vector<std::string_view> top_folders;
    for (const Place& place : kPlaces) top_folders.push_back(TopFolder(place.path));
    for (const TestPlace& place : kTestPlaces) top_folders.push_back(TopFolder(place.path));
    std::sort(top_folders.begin(), top_folders.end());
    top_folders.erase(std::unique(top_folders.begin(), top_folders.end()), top_folders.end());
    std::vector<fs::path> sources;
    for (std::string_view top : top_folders) {
        const fs::path folder = root / top;
        if (!fs::is_directory(folder)) continue;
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
