// Whether a printer command's program can be found before its job starts, in a folder of the
// test's own that stands for PATH (run under Wine, or on Windows).

#include "hosts/windows/windows_command_lookup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

TEST(WindowsCommandLookup, MissingOnlyWhereCmdWouldFindNoProgram) {
    const fs::path folder =
        fs::temp_directory_path() / ("selfdoc-lookup-" + std::to_string(GetCurrentProcessId()));
    fs::create_directories(folder / "bin");
    std::ofstream(folder / "bin" / "printit.exe") << "MZ";
    std::ofstream(folder / "bin" / "script.cmd") << "@exit 0";
    fs::create_directories(folder / "bin" / "afolder.exe");
    const std::wstring bin = (folder / "bin").wstring();
    const std::wstring path = L"C:\\nowhere;\"" + bin + L"\"";
    const std::wstring extensions = L".COM;.EXE;.BAT;.CMD";

    const struct {
        const char* name;
        std::wstring command;
        bool missing;
    } kCases[] = {
        {"on PATH with its extension", L"printit.exe /x", false},
        {"on PATH by PATHEXT", L"printit /x", false},
        {"a script by PATHEXT", L"SCRIPT", false},
        {"nowhere", L"no-such-printer /d:x", true},
        {"a folder", L"afolder.exe", true},
        {"a full path", bin + L"\\printit.exe", false},
        {"a full path to nothing", bin + L"\\absent.exe", true},
        {"a blank line", L"  ", true},
        {"cmd's own command", L"exit 1", false},
        {"cmd's own command and a dot", L"echo.", false},
        {"an operator", L"no-such-printer || printit", false},
        {"a redirection", L"no-such-printer > out", false},
        {"quotes", L"\"no-such-printer\"", false},
        {"a variable", L"%PRINTER% /x", false},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CommandProgramMissing(c.command, path, extensions), c.missing) << c.name;

    // The current folder is looked in first; without PATHEXT, cmd's own list.
    const fs::path before = fs::current_path();
    fs::current_path(folder / "bin");
    EXPECT_FALSE(CommandProgramMissing(L"printit", L"C:\\nowhere", L""));
    fs::current_path(before);
    EXPECT_TRUE(CommandProgramMissing(L"printit", L"C:\\nowhere", L""));
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

}  // namespace

}  // namespace selfdoc
