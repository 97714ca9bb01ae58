// Console, keyboard and process services: the text window and cursor, line insert and delete,
// keys, delay, the console's standard output, arguments, number conversion and program exit.
// They work on the current machine (Machine()).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/run_values.h"
#include "console/virtual_pc.h"

namespace selfdoc {

// The console's current attribute: used by its standard output and by the rows it blanks.
extern RunValue<uint8_t> CurrentAttr;

// Brings the console services up on the current machine: window = whole screen, CurrentAttr
// from the cell under the cursor, arguments from the command line words.
void InitConsole(const std::vector<std::string>& arguments);

// Text window, 1-based inclusive screen corners. Crossed or off-screen corners change nothing.
void SetWindow(int left, int top, int right, int bottom);
int WindowBottom();
// Cursor, relative to the window. A target outside the window changes nothing.
void MoveCursor(int col, int row);
int CursorColumn();
int CursorRow();
void InsertLine();
void DeleteLine();
void SetTextMode(uint8_t mode);

// Every wait for keys or time below ends the program (exit code 0) once the host found that no
// key can ever come (PcHost::InputGone).
void DelayMs(int ms);
bool KeyWaiting();
uint8_t GetKey();
// The PC's idle call, made while a program tests KeyWaiting in a loop. Here it is that whole
// wait: it returns once a key is waiting, so a KeyWaiting loop around it turns at most once.
void IdleCall();
// Sleeps until a key is waiting, with the screen brought up to date first; reads nothing.
// What a PC program does by testing KeyWaiting in a loop, without spending processor time.
void WaitForKey();
// The same, but returns false, reading nothing, when the screen's height changes first (or has
// changed) with no key waiting.
bool WaitForKeyOrResize();
// Moves the keys typed so far from the host into the keyboard queue (or the held keys), without
// waiting and without showing the screen.
void FetchTypedKeys();
// Whether the program edits a field now: pasted text is typed into a field and dropped
// elsewhere.
void SetFieldOpen(bool open);

// True when the host's screen now has another height than the program's screen.
bool ScreenResizePending();
// Takes the host's height as the screen's: the rows both heights have keep their cells, new
// rows are blank in CurrentAttr, and the window is the whole screen. Returns the new height.
int ApplyScreenResize();

// Standard output at the cursor in CurrentAttr. Character 7 beeps; 13 returns to the window's
// left edge; 10 moves down a row, scrolling the window at its bottom.
void WriteChar(uint8_t ch);
void WriteString(std::string_view text);
void WriteInteger(long value, int width);
void WriteLineEnd();

void CallInterrupt(uint8_t number, Registers& regs);

int ArgumentCount();
std::string Argument(int i);

struct ParsedInteger {
    int32_t value = 0;
    int error_position = 0;  // 0: valid; else the 1-based index of the first bad character
};
ParsedInteger ParseInteger(std::string_view text);
std::string IntegerToText(long value, int width);
uint8_t UpperCaseChar(uint8_t ch);

// Thrown by ExitProgram; the program entry (or a test) catches it. Nothing else may catch it.
struct ProgramExit {
    int code;
};
[[noreturn]] void ExitProgram(int code);

// Thrown when a test's keyboard has run dry while the program waits for a key.
struct KeyboardExhausted {};

}  // namespace selfdoc
