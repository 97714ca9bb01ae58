#include "hosts/windows/windows_console_host.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "console/pc_keyboard.h"
#include "hosts/windows/console_cells.h"
#include "hosts/windows/console_keys.h"

namespace selfdoc {

namespace {

// Wine's console window draws late: the changes of calls that come within about 50 ms of each
// other in one go. Where the buffer it then shows has no cursor, it leaves the cursor it drew
// for the one before (it only takes a cursor away when the new buffer shows one), so a change
// of the user's buffer is given this long to be drawn before the reader's buffer is shown.
constexpr int64_t kWineWindowDrawsWithinMs = 100;

bool RunsUnderWine() {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

struct WindowSize {
    int columns = 80;
    int rows = 25;
};

bool WindowOf(HANDLE buffer, WindowSize& size, COORD* buffer_size = nullptr) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return false;
    size.columns = info.srWindow.Right - info.srWindow.Left + 1;
    size.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    if (buffer_size != nullptr) *buffer_size = info.dwSize;
    return size.columns > 0 && size.rows > 0;
}

// Gives a screen buffer a size and its window a place and size. A buffer can never be smaller than
// its window, so the window first shrinks to what both shapes allow. Each step the console
// refuses leaves what it had; the caller reads back what it got.
void Reshape(HANDLE buffer, COORD size, SMALL_RECT window) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
    const SHORT left = std::min(info.srWindow.Left, window.Left);
    const SHORT top = std::min(info.srWindow.Top, window.Top);
    const SMALL_RECT common{left, top,
                            SHORT(left + std::min(info.srWindow.Right - info.srWindow.Left,
                                                  window.Right - window.Left)),
                            SHORT(top + std::min(info.srWindow.Bottom - info.srWindow.Top,
                                                 window.Bottom - window.Top))};
    SetConsoleWindowInfo(buffer, TRUE, &common);
    if (info.dwSize.X != size.X || info.dwSize.Y != size.Y)
        SetConsoleScreenBufferSize(buffer, size);
    SetConsoleWindowInfo(buffer, TRUE, &window);
}

bool ReadPalette(HANDLE buffer, ConsolePalette& palette) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return false;
    std::copy(std::begin(info.ColorTable), std::end(info.ColorTable), palette.begin());
    return true;
}

// A console on a Unix terminal (Wine's) reports every colour black: it has no table of its own.
bool HasColourTable(const ConsolePalette& palette) {
    return std::any_of(palette.begin(), palette.end(), [](uint32_t colour) { return colour != 0; });
}

// Gives a screen buffer the colour table `palette`, keeping its size and window. The call takes
// the whole buffer description, and Windows reads the window's right and bottom edge one past
// the ones it reports (a buffer given back what it said shrinks by a row and a column), so they
// go one further; a console that reads them as reported refuses that window or takes it, and
// the window it had is then put back. Some consoles keep their own colours (Wine's does); for
// them the call changes nothing else either.
void WritePalette(HANDLE buffer, const ConsolePalette& palette) {
    CONSOLE_SCREEN_BUFFER_INFOEX info{};
    info.cbSize = sizeof info;
    if (!GetConsoleScreenBufferInfoEx(buffer, &info)) return;
    if (std::equal(palette.begin(), palette.end(), std::begin(info.ColorTable))) return;
    const SMALL_RECT window = info.srWindow;
    std::copy(palette.begin(), palette.end(), std::begin(info.ColorTable));
    ++info.srWindow.Right;
    ++info.srWindow.Bottom;
    SetConsoleScreenBufferInfoEx(buffer, &info);
    CONSOLE_SCREEN_BUFFER_INFO now;
    if (GetConsoleScreenBufferInfo(buffer, &now) &&
        std::memcmp(&now.srWindow, &window, sizeof window) != 0) {
        SetConsoleWindowInfo(buffer, TRUE, &window);
    }
}

// What a way out that bypasses Close must undo: set from Open on, and again, whole, when the
// screen is taken over. Read by the console's control handler thread and by the crash filter.
struct Restore {
    HANDLE user_output = nullptr;
    HANDLE input = nullptr;
    DWORD input_mode = 0;
    // The user's cursor, hidden while the reader runs (see Open).
    bool cursor_known = false;
    CONSOLE_CURSOR_INFO user_cursor{};
    // The rest only once the reader's screen buffer is shown.
    bool taken_over = false;
    // The user's buffer and window as they were, for consoles where sizing the reader's window
    // sized the one window they share.
    COORD user_size{};
    SMALL_RECT user_window{};
    // The user's colour table, for consoles whose buffers share one (Windows' do): the reader's
    // PC colours would stay on the user's screen. Only a palette that could be read is changed.
    bool palette_known = false;
    ConsolePalette user_palette{};
};
std::atomic<const Restore*> pending_restore{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER previous_filter = nullptr;

void GiveBackConsole(const Restore& r) {
    ConsolePalette now{};
    if (r.palette_known && ReadPalette(r.user_output, now) && now != r.user_palette)
        WritePalette(r.user_output, r.user_palette);
    if (r.cursor_known) SetConsoleCursorInfo(r.user_output, &r.user_cursor);
    if (!r.taken_over) return;
    SetConsoleActiveScreenBuffer(r.user_output);
    SetConsoleMode(r.input, r.input_mode);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(r.user_output, &info) &&
        (info.dwSize.X != r.user_size.X || info.dwSize.Y != r.user_size.Y ||
         std::memcmp(&info.srWindow, &r.user_window, sizeof r.user_window) != 0)) {
        Reshape(r.user_output, r.user_size, r.user_window);
    }
}

void RestoreConsole() {
    if (const Restore* r = pending_restore.exchange(nullptr)) GiveBackConsole(*r);
}

// Ctrl-Break, a closed window, a logoff: the console is given back before the default handler
// ends the process. (Ctrl-C is a key while the screen is taken over.)
BOOL WINAPI OnControlEvent(DWORD) {
    RestoreConsole();
    return FALSE;
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
    RestoreConsole();
    return previous_filter != nullptr ? previous_filter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

struct WindowsConsoleHost::State {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE user_output = INVALID_HANDLE_VALUE;  // the screen buffer active when the reader started
    HANDLE screen = nullptr;                    // the reader's own
    DWORD input_mode = 0;
    // Under Wine, when the window has drawn the user's cursor hidden (see RunsUnderWine).
    int64_t user_cursor_drawn_by = 0;
    Restore opened;   // what Open changed
    Restore restore;  // that and what the takeover changed
    int start_rows = 25;
    WindowSize window;
    bool output_gone = false;
    // What the console shows: the cells of the last frame, the cursor as last set.
    std::vector<ConsoleCell> shown;
    std::vector<CHAR_INFO> frame;
    bool cursor_known = false;
    ConsoleCursor cursor;
    COORD cursor_at{-1, -1};
    WheelLines wheel;

    void Beep() {
        DWORD written = 0;
        WriteConsoleW(screen, L"\a", 1, &written, nullptr);
    }

    // The reader's buffer holds the 80 columns and as many rows as the console's window, and the
    // window shows it whole where the console lets it: no blank columns beside the screen, no
    // scroll bars. Where the window cannot be sized (a terminal's), it stays as it is.
    void FitBufferToWindow() {
        if (!WindowOf(screen, window)) return;
        const COORD largest = GetLargestConsoleWindowSize(screen);
        const ConsoleShape shape = ReaderConsoleShape(window.rows, largest.X, largest.Y);
        Reshape(screen, COORD{SHORT(shape.buffer_columns), SHORT(shape.buffer_rows)},
                SMALL_RECT{0, 0, SHORT(shape.window_columns - 1), SHORT(shape.window_rows - 1)});
        COORD buffer_size{};
        WindowOf(screen, window, &buffer_size);
        const DWORD cells = DWORD(buffer_size.X) * DWORD(buffer_size.Y);
        DWORD done = 0;
        FillConsoleOutputCharacterW(screen, L' ', cells, COORD{0, 0}, &done);
        FillConsoleOutputAttribute(screen, 7, cells, COORD{0, 0}, &done);
        shown.clear();
        cursor_known = false;
    }

    // Takes every waiting input event: keys typed into the keyboard queue, a size change noted.
    // False when the console is gone.
    bool ReadEvents(VirtualPc& pc, bool& delivered, bool& resized, RefusedKeys& refused) {
        for (;;) {
            DWORD waiting = 0;
            if (!GetNumberOfConsoleInputEvents(input, &waiting)) return false;
            if (waiting == 0) return true;
            INPUT_RECORD records[64];
            DWORD got = 0;
            if (!ReadConsoleInputW(input, records, std::min<DWORD>(waiting, 64), &got))
                return false;
            for (DWORD i = 0; i < got; ++i) {
                if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
                    resized = true;
                    continue;
                }
                if (records[i].EventType == MOUSE_EVENT) {
                    const MOUSE_EVENT_RECORD& mouse = records[i].Event.MouseEvent;
                    if (mouse.dwEventFlags != MOUSE_WHEELED) continue;
                    const int lines = wheel.Turn(SHORT(HIWORD(mouse.dwButtonState)));
                    const int key = ExtendedKeyCode(lines < 0 ? pc_scan::kUp : pc_scan::kDown);
                    for (int n = 0; n < std::abs(lines); ++n) {
                        delivered = true;
                        refused.Typed(pc.TypeKey(key));
                    }
                    continue;
                }
                if (records[i].EventType != KEY_EVENT) continue;
                const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
                const int pc_key = PcKeyFromConsoleKey(ConsoleKeyEvent{
                    key.bKeyDown != 0, key.wVirtualKeyCode, key.wVirtualScanCode,
                    char16_t(key.uChar.UnicodeChar), uint32_t(key.dwControlKeyState)});
                if (pc_key < 0) continue;
                for (int n = 0; n < std::max<int>(key.wRepeatCount, 1); ++n) {
                    delivered = true;
                    refused.Typed(pc.TypeKey(pc_key));
                }
            }
        }
    }
};

WindowsConsoleHost::WindowsConsoleHost() : state_(std::make_unique<State>()) {}

WindowsConsoleHost::~WindowsConsoleHost() {
    State& s = *state_;
    GiveBack();
    if (s.input != INVALID_HANDLE_VALUE) CloseHandle(s.input);
    if (s.user_output != INVALID_HANDLE_VALUE) CloseHandle(s.user_output);
    SetConsoleCtrlHandler(OnControlEvent, FALSE);
}

bool WindowsConsoleHost::Open(std::string& error) {
    State& s = *state_;
    s.input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    s.user_output =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    WindowSize window;
    if (s.input == INVALID_HANDLE_VALUE || s.user_output == INVALID_HANDLE_VALUE ||
        !GetConsoleMode(s.input, &s.input_mode) || !WindowOf(s.user_output, window)) {
        error = "there is no console to show the document in";
        return false;
    }
    s.window = window;
    s.start_rows = std::clamp(window.rows, 1, kMaxScreenRows);
    // No cursor shows on the reader's screen until a frame places one. Wine's console window
    // keeps drawing the cursor of the buffer it leaves when the one it shows has none: the
    // user's cursor is hidden now, before the reader's screen is shown, and given back however
    // the reader ends.
    s.opened = Restore{s.user_output, s.input, s.input_mode};
    s.opened.cursor_known = GetConsoleCursorInfo(s.user_output, &s.opened.user_cursor) != 0;
    pending_restore = &s.opened;
    SetConsoleCtrlHandler(OnControlEvent, TRUE);
    previous_filter = SetUnhandledExceptionFilter(OnCrash);
    if (s.opened.cursor_known && s.opened.user_cursor.bVisible) {
        const CONSOLE_CURSOR_INFO hidden{s.opened.user_cursor.dwSize, FALSE};
        SetConsoleCursorInfo(s.user_output, &hidden);
        if (RunsUnderWine()) s.user_cursor_drawn_by = NowMs() + kWineWindowDrawsWithinMs;
    }
    return true;
}

int WindowsConsoleHost::Rows() const { return state_->start_rows; }

bool WindowsConsoleHost::TakeOver(VirtualPc& pc) {
    State& s = *state_;
    s.screen =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    if (s.screen == INVALID_HANDLE_VALUE) {
        s.screen = nullptr;
        return false;
    }
    // The reader's buffer starts with the user's window, whose height its screen takes.
    CONSOLE_SCREEN_BUFFER_INFO user{};
    GetConsoleScreenBufferInfo(s.user_output, &user);
    WindowSize user_window;
    if (WindowOf(s.user_output, user_window)) {
        Reshape(s.screen, COORD{SHORT(user_window.columns), SHORT(user_window.rows)},
                SMALL_RECT{0, 0, SHORT(user_window.columns - 1), SHORT(user_window.rows - 1)});
    }
    s.restore = s.opened;
    s.restore.taken_over = true;
    s.restore.user_size = user.dwSize;
    s.restore.user_window = user.srWindow;
    s.restore.palette_known = ReadPalette(s.user_output, s.restore.user_palette) &&
                              HasColourTable(s.restore.user_palette);
    // Unless a way out has given the console back already.
    const Restore* expected = &s.opened;
    if (!pending_restore.compare_exchange_strong(expected, &s.restore)) {
        CloseHandle(s.screen);
        s.screen = nullptr;
        return false;
    }
    // A new buffer's cursor stands at the top left, and a console may draw it as soon as the
    // buffer is active.
    const CONSOLE_CURSOR_INFO hidden{25, FALSE};
    SetConsoleCursorInfo(s.screen, &hidden);
    // The PC's colours, set while the buffer is not shown yet: a console that misreads the
    // window in the call reshapes nothing on screen. Where the buffers share one colour table
    // the user's screen gets its own back when the reader ends.
    if (s.restore.palette_known) WritePalette(s.screen, PcConsolePalette());
    if (const int64_t wait = s.user_cursor_drawn_by - NowMs(); wait > 0) Sleep(DWORD(wait));
    if (!SetConsoleActiveScreenBuffer(s.screen)) {
        RestoreConsole();
        CloseHandle(s.screen);
        s.screen = nullptr;
        return false;
    }
    // Keys one by one, unechoed, Ctrl-C among them; window size changes and the mouse (for its
    // wheel) reported. The user's own edit settings stay as they are: with quick edit on, the
    // mouse selects text where the console keeps it for that.
    SetConsoleMode(s.input, ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);
    NoteTakenOver();
    s.FitBufferToWindow();
    RequestRows(pc, s.window.rows);
    return true;
}

// Before the takeover, what the program wrote goes to the user's console.
void WindowsConsoleHost::GiveBack() {
    State& s = *state_;
    if (!TakenOver()) {
        const std::u32string text = TakeEarlyOutput();
        if (!text.empty()) {
            // Code page 437's glyphs are all in the Basic Multilingual Plane: one UTF-16 unit each.
            std::wstring wide;
            for (char32_t ch : text) wide += wchar_t(ch);
            DWORD written = 0;
            WriteConsoleW(s.user_output, wide.data(), DWORD(wide.size()), &written, nullptr);
        }
        RestoreConsole();
        return;
    }
    RestoreConsole();
    CloseHandle(s.screen);
    s.screen = nullptr;
    NoteGivenBack();
}

void WindowsConsoleHost::Bell() { state_->Beep(); }

void WindowsConsoleHost::Present(VirtualPc& pc) {
    State& s = *state_;
    if (s.output_gone) return;
    if (!TakenOver() && !TakeOver(pc)) {
        s.output_gone = true;
        return;
    }
    // A console whose window alone changed size (the buffer kept its size) sends no event: the
    // window is looked at before every frame.
    WindowSize window;
    if (WindowOf(s.screen, window) &&
        (window.columns != s.window.columns || window.rows != s.window.rows)) {
        s.FitBufferToWindow();
        RequestRows(pc, s.window.rows);
    }
    std::vector<ConsoleCell> now(pc.video.size());
    for (size_t i = 0; i < pc.video.size(); ++i)
        now[i] = ConsoleCellFor(pc.video[i], pc.blink_enabled);
    s.frame.resize(now.size());
    for (const RowRun& run : ChangedRows(s.shown, now)) {
        for (size_t i = size_t(run.first) * kScreenColumns;
             i < size_t(run.last + 1) * kScreenColumns; ++i) {
            s.frame[i].Char.UnicodeChar = wchar_t(now[i].character);
            s.frame[i].Attributes = now[i].attributes;
        }
        SMALL_RECT rows{0, SHORT(run.first), kScreenColumns - 1, SHORT(run.last)};
        WriteConsoleOutputW(s.screen, s.frame.data(), COORD{kScreenColumns, SHORT(pc.rows)},
                            COORD{0, SHORT(run.first)}, &rows);
    }
    s.shown = std::move(now);

    ConsoleCursor cursor = ConsoleCursorFor(pc.cursor_top, pc.cursor_bottom);
    const bool on_screen =
        pc.cursor_row >= 1 && pc.cursor_row <= std::min(pc.rows, s.window.rows) &&
        pc.cursor_col >= 1 && pc.cursor_col <= std::min(kScreenColumns, s.window.columns);
    cursor.visible = cursor.visible && on_screen;
    const COORD at{SHORT(pc.cursor_col - 1), SHORT(pc.cursor_row - 1)};
    if (cursor.visible && (!s.cursor_known || at.X != s.cursor_at.X || at.Y != s.cursor_at.Y)) {
        SetConsoleCursorPosition(s.screen, at);
        s.cursor_at = at;
    }
    if (!s.cursor_known || !(cursor == s.cursor)) {
        const CONSOLE_CURSOR_INFO info{DWORD(cursor.size_percent), cursor.visible ? TRUE : FALSE};
        SetConsoleCursorInfo(s.screen, &info);
        s.cursor = cursor;
    }
    s.cursor_known = true;
    NoteShown();
}

bool WindowsConsoleHost::TakeKeys(VirtualPc& pc, int wait_ms) {
    State& s = *state_;
    const int64_t deadline = NowMs() + std::max(wait_ms, 0);
    const auto console_gone = [&] {
        ReportInputGone();
        return false;
    };
    for (;;) {
        bool delivered = false, resized = false;
        RefusedKeys refused;
        if (!s.ReadEvents(pc, delivered, resized, refused)) return console_gone();
        if (resized) {
            s.FitBufferToWindow();
            RequestRows(pc, s.window.rows);
            Present(pc);
        }
        if (refused.BeepDue()) Bell();
        if (delivered || resized || wait_ms == 0) return true;
        DWORD timeout = INFINITE;
        if (wait_ms > 0) {
            const int64_t left = deadline - NowMs();
            if (left <= 0) return true;
            timeout = DWORD(left);
        }
        // The input handle is signalled while events wait: sleeps until one comes.
        if (WaitForSingleObject(s.input, timeout) == WAIT_FAILED) return console_gone();
    }
}

void WindowsConsoleHost::Close(VirtualPc&) { GiveBack(); }

bool StandardOutputIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

}  // namespace selfdoc
