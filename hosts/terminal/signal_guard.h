// Signals while the reader owns the screen. A terminating signal (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, and the crash signals SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) gives the terminal
// back before the process dies of it; the bytes for that are prepared
// beforehand, since the handler may only write() and tcsetattr(). A window size change (or a
// continue after a stop) is a notice: counted, so the loop sees it without a system call;
// written to a pipe, so a wait in poll() wakes up for it; and a read waiting for a key returns
// (the signal interrupts it, and the raw modes are set to reads that return at once until the
// notice is taken), so the loop can wait for keys with one blocking read.
#pragma once

#include <termios.h>

#include <string>

namespace selfdoc {

// Installs the handlers. `tty_fd` < 0: no terminal modes to restore. SIGTSTP from outside gives
// the terminal back while stopped and takes it over again on SIGCONT, with a notice (as for a
// window change) so that the screen is drawn anew.
void GuardSignals(int out_fd, int tty_fd, const termios& saved_modes);
// Sets the bytes the handler writes; safe to call while the handlers are installed.
void SetRestoreBytes(const std::string& bytes);
// What a continue after a stop puts back: the bytes that take the screen over and the raw
// modes. Called before GuardSignals.
void SetResumeState(const std::string& bytes, const termios& raw);
// Puts the previous handlers back.
void ReleaseSignals();

// The read end of the window-change pipe (for poll), -1 before GuardSignals.
int ResizeNoticeFd();
// Whether the terminal is in the raw modes now, so that a notice may make reads return: set
// after the modes are made raw, cleared before they are given back.
void SetReadsWakeable(bool raw);
// True while a notice has not been taken. No system call.
bool ResizeNoticePending();
// True once per burst of window changes since the last call; empties the pipe and lets reads
// wait again. No system call when there is none.
bool TakeResizeNotice();

}  // namespace selfdoc
