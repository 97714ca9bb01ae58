// Shows the virtual PC in the Windows console the reader runs in, and feeds the console's keys to
// its keyboard. The screen is drawn on a screen buffer of the reader's own, so the user's buffer
// is back as it was when the reader ends.
#pragma once

#include <memory>
#include <string>

#include "hosts/screen_host.h"
#include "console/virtual_pc.h"

namespace selfdoc {

class WindowsConsoleHost : public ScreenHost {
public:
    WindowsConsoleHost();
    ~WindowsConsoleHost() override;
    WindowsConsoleHost(const WindowsConsoleHost&) = delete;
    WindowsConsoleHost& operator=(const WindowsConsoleHost&) = delete;

    // Opens the console's input (CONIN$, so keys come from the console even when standard input
    // is redirected) and its active screen buffer. False, with the reason, when there is no
    // console. Changes nothing: the screen is taken over at the first Present.
    bool Open(std::string& error);
    // The console's window height when the reader starts, 1..255.
    int Rows() const;

    void Present(VirtualPc& pc) override;

    // Gives the console back: the user's screen buffer active again, the input modes restored.
    void Close(VirtualPc& pc);

private:
    bool TakeKeys(VirtualPc& pc, int wait_ms) override;
    void Bell() override;
    bool TakeOver(VirtualPc& pc);
    void GiveBack();
    struct State;
    std::unique_ptr<State> state_;
};

// True when standard output is a console screen buffer (not a file or a pipe).
bool StandardOutputIsConsole();

}  // namespace selfdoc
