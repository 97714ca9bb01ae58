#include "console/console.h"

#include <algorithm>
#include <cstring>

#include "console/run_values.h"

namespace selfdoc {

RunValue<uint8_t> CurrentAttr{7};

namespace {

struct Window {
    int left = 1, top = 1, right = kScreenColumns, bottom = 25;
};

constexpr size_t kTranscriptLimit = 1 << 16;

// Rows moved by one copy: under 2 KB, which the C library copies with vector loads and stores.
// Larger copies it makes with a string move, which is quick on the processor but costs an
// instruction per byte where instructions are counted (the benchmark's measure), so that a
// line move on a tall screen would cost several times one on a short one.
constexpr int kRowsPerMove = 12;

RunObject<Window> window;
RunObject<std::vector<std::string>> argument_words;

int ScreenRowCount() { return Machine().rows; }

void BlankRow(int row, int left, int right) {
    VirtualPc& pc = Machine();
    Cell* first = &pc.At(left, row);
    std::fill(first, first + (right - left + 1), Cell{' ', CurrentAttr});
}

void CopyRow(int from, int to, int left, int right) {
    VirtualPc& pc = Machine();
    const Cell* source = &pc.At(left, from);
    std::copy(source, source + (right - left + 1), &pc.At(left, to));
}

void RecordScroll(int top, int bottom, int amount) {
    VirtualPc& pc = Machine();
    if (pc.record_scrolls && top < bottom) pc.scrolls.push_back(RowScroll{top, bottom, amount});
}

// The window's part of rows first..last moves `by` rows (the rows it lands on are in the
// window). Whole rows move as one block of video memory. Where the move is recorded as a
// scroll, each row's changed mark moves with it: a presenter that scrolls its own copy the same
// way need not look at the rows that only moved. Otherwise the rows are marked changed once.
void MoveRows(int first, int last, int by) {
    if (first > last) return;
    VirtualPc& pc = Machine();
    if (window.left != 1 || window.right != kScreenColumns) {
        // Part rows, in the order that never overwrites a row still to move.
        if (by > 0) {
            for (int r = last; r >= first; --r) CopyRow(r, r + by, window.left, window.right);
        } else {
            for (int r = first; r <= last; ++r) CopyRow(r, r + by, window.left, window.right);
        }
        return;
    }
    // Blocks of at most kRowsPerMove rows, in the order that never overwrites a row still to
    // move.
    Cell* const video = pc.video.data();
    const auto move = [&](int from, int to) {
        std::memmove(video + size_t(from - 1 + by) * kScreenColumns,
                     video + size_t(from - 1) * kScreenColumns,
                     size_t(to - from + 1) * kScreenColumns * sizeof(Cell));
    };
    if (by > 0) {
        for (int to = last; to >= first; to -= kRowsPerMove)
            move(std::max(first, to - kRowsPerMove + 1), to);
    } else {
        for (int from = first; from <= last; from += kRowsPerMove)
            move(from, std::min(last, from + kRowsPerMove - 1));
    }
    if (pc.record_scrolls)
        pc.changed_rows.MoveRange(first - 1, last - 1, by);
    else
        pc.MarkRowsChanged(std::min(first, first + by), std::max(last, last + by));
}

// Rows from `from` to the window's bottom move down one; the bottom row is lost.
void MoveRowsDown(int from) {
    MoveRows(from, window.bottom - 1, 1);
    BlankRow(from, window.left, window.right);
    if (window.left == 1 && window.right == kScreenColumns) RecordScroll(from, window.bottom, 1);
}

// Row `from` is lost; the rows below it move up one and the window's bottom row is freed.
void MoveRowsUp(int from) {
    MoveRows(from + 1, window.bottom, -1);
    BlankRow(window.bottom, window.left, window.right);
    if (window.left == 1 && window.right == kScreenColumns) RecordScroll(from, window.bottom, -1);
}

// The host's wait for keys or time. Once the host found that no key can ever come (the terminal
// or console gone), the program ends as at any exit, with code 0; the program entry gives the
// host's screen back.
bool FetchHostKeys(VirtualPc& pc, int wait_ms) {
    const bool more = pc.Host().FetchKeys(pc, wait_ms);
    if (pc.Host().InputGone()) ExitProgram(0);
    return more;
}

void HostDelay(VirtualPc& pc, int ms) {
    pc.Host().Delay(pc, ms);
    if (pc.Host().InputGone()) ExitProgram(0);
}

void NextLine() {
    VirtualPc& pc = Machine();
    if (pc.cursor_row < window.bottom) {
        ++pc.cursor_row;
    } else {
        MoveRowsUp(window.top);
    }
}

}  // namespace

void InitConsole(const std::vector<std::string>& arguments) {
    VirtualPc& pc = Machine();
    window = Window{1, 1, kScreenColumns, ScreenRowCount()};
    pc.cursor_col = std::clamp(pc.cursor_col, 1, kScreenColumns);
    pc.cursor_row = std::clamp(pc.cursor_row, 1, pc.rows);
    CurrentAttr = pc.At(pc.cursor_col, pc.cursor_row).attr;
    // Command-line words are separated by blanks, whichever way the shell split them.
    argument_words.clear();
    for (const std::string& arg : arguments) {
        std::string word;
        for (char ch : arg) {
            if (ch == ' ' || ch == '\t') {
                if (!word.empty()) argument_words.push_back(word);
                word.clear();
            } else {
                word += ch;
            }
        }
        if (!word.empty()) argument_words.push_back(word);
    }
}

void SetWindow(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > kScreenColumns || bottom > ScreenRowCount()) return;
    if (left > right || top > bottom) return;
    window = Window{left, top, right, bottom};
    Machine().cursor_col = left;
    Machine().cursor_row = top;
}

int WindowBottom() { return window.bottom; }

void MoveCursor(int col, int row) {
    int screen_col = window.left + col - 1;
    int screen_row = window.top + row - 1;
    if (col < 1 || row < 1 || screen_col > window.right || screen_row > window.bottom) return;
    Machine().cursor_col = screen_col;
    Machine().cursor_row = screen_row;
}

int CursorColumn() { return Machine().cursor_col - window.left + 1; }
int CursorRow() { return Machine().cursor_row - window.top + 1; }

void InsertLine() {
    int row = Machine().cursor_row;
    if (row >= window.top && row <= window.bottom) MoveRowsDown(row);
}

void DeleteLine() {
    int row = Machine().cursor_row;
    if (row >= window.top && row <= window.bottom) MoveRowsUp(row);
}

void SetTextMode(uint8_t mode) {
    Registers regs;
    regs.ax = mode;  // AH = 0: set video mode
    CallInterrupt(0x10, regs);
    window = Window{1, 1, kScreenColumns, ScreenRowCount()};
}

void DelayMs(int ms) {
    VirtualPc& pc = Machine();
    pc.Host().Present(pc);
    HostDelay(pc, ms);
}

bool KeyWaiting() {
    VirtualPc& pc = Machine();
    if (pc.keyboard.empty()) pc.FeedKeyboard();
    if (!pc.keyboard.empty()) return true;
    FetchHostKeys(pc, 0);
    if (!pc.keyboard.empty()) return true;
    // Whoever polls instead of waiting is busy: what it writes must still reach the screen.
    pc.Host().PresentWhileBusy(pc);
    return false;
}

void WaitForKey() {
    VirtualPc& pc = Machine();
    if (pc.keyboard.empty()) pc.FeedKeyboard();
    while (pc.keyboard.empty()) {
        pc.Host().Present(pc);
        if (!FetchHostKeys(pc, -1) && pc.keyboard.empty()) throw KeyboardExhausted{};
    }
}

bool ScreenResizePending() {
    const VirtualPc& pc = Machine();
    return pc.requested_rows != 0 && pc.requested_rows != pc.rows;
}

bool WaitForKeyOrResize() {
    VirtualPc& pc = Machine();
    if (pc.keyboard.empty()) pc.FeedKeyboard();
    struct Awaiting {
        VirtualPc& pc;
        explicit Awaiting(VirtualPc& machine) : pc(machine) { pc.awaiting_command = true; }
        ~Awaiting() { pc.awaiting_command = false; }
    } awaiting(pc);
    while (pc.keyboard.empty()) {
        if (ScreenResizePending()) return false;
        pc.Host().Present(pc);
        if (ScreenResizePending()) return false;
        if (!FetchHostKeys(pc, -1) && pc.keyboard.empty() && !ScreenResizePending())
            throw KeyboardExhausted{};
    }
    return true;
}

void FetchTypedKeys() { FetchHostKeys(Machine(), 0); }

void SetFieldOpen(bool open) { Machine().field_open = open; }

int ApplyScreenResize() {
    VirtualPc& pc = Machine();
    if (pc.requested_rows != 0) pc.SetRows(pc.requested_rows, CurrentAttr);
    window = Window{1, 1, kScreenColumns, ScreenRowCount()};
    return pc.rows;
}

uint8_t GetKey() {
    WaitForKey();
    VirtualPc& pc = Machine();
    uint8_t code = pc.keyboard.front();
    pc.keyboard.pop_front();
    return code;
}

// Waiting for a key: the screen is brought up to date and the host sleeps until input arrives,
// so an idle program uses no processor time. It keeps the PC's name for the call the program
// makes between its key tests.
void IdleCall() { WaitForKey(); }

void WriteChar(uint8_t ch) {
    VirtualPc& pc = Machine();
    // A transcript for tests; a long run keeps only its recent part.
    if (pc.console_output.size() >= kTranscriptLimit)
        pc.console_output.erase(0, kTranscriptLimit / 2);
    pc.console_output += char(ch);
    switch (ch) {
        case kBell: ++pc.beeps; break;
        case 8:
            if (pc.cursor_col > window.left) --pc.cursor_col;
            break;
        case 10: NextLine(); break;
        case 13: pc.cursor_col = window.left; break;
        default:
            pc.At(pc.cursor_col, pc.cursor_row) = Cell{ch, CurrentAttr};
            if (pc.cursor_col < window.right) {
                ++pc.cursor_col;
            } else {
                pc.cursor_col = window.left;
                NextLine();
            }
            break;
    }
    pc.Host().StandardOutput(pc, ch);
}

void WriteString(std::string_view text) {
    for (char ch : text) WriteChar(uint8_t(ch));
}

void WriteInteger(long value, int width) { WriteString(IntegerToText(value, width)); }

void WriteLineEnd() {
    WriteChar(13);
    WriteChar(10);
}

void CallInterrupt(uint8_t number, Registers& regs) { Machine().Interrupt(number, regs); }

int ArgumentCount() { return int(argument_words.size()); }

std::string Argument(int i) {
    if (i < 1 || i > ArgumentCount()) return "";
    return argument_words[i - 1];
}

void ExitProgram(int code) { throw ProgramExit{code}; }

}  // namespace selfdoc
