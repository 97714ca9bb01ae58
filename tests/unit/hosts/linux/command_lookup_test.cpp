// Whether a printer command's program can be found before its job starts, in a folder of the
// test's own that stands for PATH.

#include "hosts/linux/command_lookup.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// The temporary stream is closed at the end of its statement, so the content is on disk before the
// mode is set. chmod is needed because a file made by a stream is not executable and its mode
// depends on the umask.
void MakeFile(const std::string& path, mode_t mode) {
    std::ofstream(path) << "#!/bin/sh\n";
    chmod(path.c_str(), mode);
}

// A program is named only when the first word can be read without a shell. Builtins, keywords,
// assignments, expansions, quotes and a leading redirection give an empty name with unknown set,
// whereas a blank line gives an empty name with unknown clear.
TEST(LeadingProgram, IsThePlainFirstWordOfTheLine) {
    static const struct {
        const char* command;
        const char* program;
        bool unknown;
    } kCases[] = {
        {"lp -o raw", "lp", false},
        {"  \tlp", "lp", false},
        {"cat>out", "cat", false},
        {"/usr/bin/lp -d x", "/usr/bin/lp", false},
        {"", "", false},
        {" \t ", "", false},
        {"exec lp", "", true},
        {"echo x", "", true},
        {": nothing", "", true},
        {"if true; then lp; fi", "", true},
        {"LANG=C lp", "", true},
        {"$LP -o raw", "", true},
        {"'lp' -o raw", "", true},
        {"~/bin/print", "", true},
        {"<in lp", "", true},
    };
    for (const auto& c : kCases) {
        // Starts as the opposite of the expected value, so the function has to write it in every
        // case.
        bool unknown = !c.unknown;
        EXPECT_EQ(LeadingProgram(c.command, unknown), c.program) << c.command;
        EXPECT_EQ(unknown, c.unknown) << c.command;
    }
}

// The folder on PATH holds a runnable script, a file without execute permission and a folder.
// Neither of the last two may count as a program, although a folder normally has execute bits as
// well.
TEST(LookUpCommand, FindsTheProgramAsTheShellWould) {
    TempFolder temp("selfdoc-lookup-");
    ASSERT_NE(temp.Path(), "");
    const std::string bin = temp.Path() + "/bin";
    fs::create_directory(bin);
    MakeFile(bin + "/printit", 0755);
    MakeFile(bin + "/notrun", 0644);
    fs::create_directory(bin + "/afolder");
    // A folder that does not exist comes first, so the search has to carry on past it.
    const std::string path = "/nowhere:" + bin;

    static const struct {
        const char* name;
        std::string command;
        CommandLookup expected;
    } kCases[] = {
        {"on PATH", "printit -x", CommandLookup::kRunnable},
        {"nowhere on PATH", "no-such-printer -o raw", CommandLookup::kMissing},
        {"a file that cannot be run", "notrun", CommandLookup::kMissing},
        {"a folder", "afolder", CommandLookup::kMissing},
        {"a path to a program", bin + "/printit", CommandLookup::kRunnable},
        {"a path to nothing", bin + "/absent", CommandLookup::kMissing},
        {"a blank line", "   ", CommandLookup::kMissing},
        {"an empty line", "", CommandLookup::kMissing},
        {"a builtin", "exec no-such-printer", CommandLookup::kUnknown},
        {"another program may stand in", "no-such-printer || printit", CommandLookup::kUnknown},
        {"a list", "no-such-printer; printit", CommandLookup::kUnknown},
        {"a pipeline", "no-such-printer | printit", CommandLookup::kUnknown},
        {"a subshell", "(no-such-printer)", CommandLookup::kUnknown},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(LookUpCommand(c.command, path.c_str()), c.expected) << c.name;

    // Without PATH the shell has folders of its own; with an empty entry the current folder.
    EXPECT_EQ(LookUpCommand("no-such-printer", nullptr), CommandLookup::kUnknown);
    const fs::path before = fs::current_path();
    // The current folder belongs to the whole process, so it is put back below; the checks in
    // between are EXPECTs, which let the test reach that line.
    fs::current_path(bin);
    // The trailing colon makes an empty last entry, which stands for the current folder. Without
    // it, in the next check, the same program is missing although it lies right there.
    EXPECT_EQ(LookUpCommand("printit", "/nowhere:"), CommandLookup::kRunnable);
    EXPECT_EQ(LookUpCommand("printit", "/nowhere"), CommandLookup::kMissing);
    fs::current_path(before);
}

}  // namespace

}  // namespace selfdoc
