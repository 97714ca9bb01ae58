// The tests' eyes inside a Windows console: `console_probe REPORT PROGRAM [ARGUMENTS]` runs
// PROGRAM in the console it is itself started in and, while it runs, writes to REPORT what the
// console shows: the active screen buffer's rows, its cursor and its colour table, and whether
// this console takes a colour table a program gives it. When PROGRAM ends, the report says so,
// with its exit code and the probe's own buffer as PROGRAM left it. Each report replaces the
// last whole, so a reader of the file never sees half of one.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const wchar_t* text, int length) {
    if (length <= 0) return "";
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

std::string Palette(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return "palette unknown\n";
    std::string line = "palette";
    for (COLORREF colour : info.ColorTable) {
        char entry[16];
        std::snprintf(entry, sizeof entry, " %06lX", static_cast<unsigned long>(colour));
        line += entry;
    }
    return line + "\n";
}

std::string Cursor(HANDLE buffer) {
    CONSOLE_CURSOR_INFO cursor{};
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleCursorInfo(buffer, &cursor) || !GetConsoleScreenBufferInfo(buffer, &info))
        return "cursor unknown\n";
    return "cursor " + std::to_string(cursor.bVisible ? 1 : 0) + " " +
           std::to_string(info.dwCursorPosition.X) + " " + std::to_string(info.dwCursorPosition.Y) +
           "\n";
}

// The rows of the buffer's window, one line each.
std::string Rows(HANDLE buffer) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return "";
    std::string rows;
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    std::wstring text(size_t(width > 0 ? width : 0), L' ');
    for (SHORT y = info.srWindow.Top; y <= info.srWindow.Bottom; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(buffer, text.data(), DWORD(text.size()),
                                    COORD{info.srWindow.Left, y}, &read);
        rows += "row " + Utf8(text.data(), int(read)) + "\n";
    }
    return rows;
}

// Whether a colour table given to a buffer of this console is the one it then has.
bool TakesColourTables() {
    HANDLE scratch =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (scratch == INVALID_HANDLE_VALUE) return false;
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    bool taken = false;
    if (GetConsoleScreenBufferInfoEx(scratch, &info)) {
        const COLORREF was = info.ColorTable[1];
        info.ColorTable[1] = was ^ 0x010101;
        ++info.srWindow.Right;
        ++info.srWindow.Bottom;
        SetConsoleScreenBufferInfoEx(scratch, &info);
        CONSOLE_SCREEN_BUFFER_INFOEX now{};
        now.cbSize = sizeof now;
        taken =
            GetConsoleScreenBufferInfoEx(scratch, &now) && now.ColorTable[1] == (was ^ 0x010101);
        if (taken) {
            now.ColorTable[1] = was;
            ++now.srWindow.Right;
            ++now.srWindow.Bottom;
            SetConsoleScreenBufferInfoEx(scratch, &now);
        }
    }
    CloseHandle(scratch);
    return taken;
}

void Report(const std::wstring& path, const std::string& text) {
    const std::wstring part = path + L".part";
    FILE* out = _wfopen(part.c_str(), L"wb");
    if (out == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    MoveFileExW(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: console_probe REPORT PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    const std::wstring report = argv[1];
    std::wstring command;
    for (int i = 2; i < argc; ++i)
        command += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";

    HANDLE own =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    const std::string takes =
        std::string("takes colour tables ") + (TakesColourTables() ? "1" : "0") + "\n";
    const std::string before = "before\n" + Palette(own) + Cursor(own);

    // As a shell does, the probe writes to its console just before the program starts.
    DWORD written = 0;
    WriteConsoleW(own, L"console_probe\r\n", 15, &written, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        Report(report, "cannot start the program\n");
        return 1;
    }
    CloseHandle(process.hThread);
    // A look at the console every 50 ms until the program ends: enough for a test that waits
    // for what it expects.
    while (WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
        HANDLE active =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        if (active == INVALID_HANDLE_VALUE) continue;
        Report(report,
               takes + before + "running\n" + Palette(active) + Cursor(active) + Rows(active));
        CloseHandle(active);
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    Report(report,
           takes + before + "ended " + std::to_string(code) + "\n" + Palette(own) + Cursor(own));
    return 0;
}
