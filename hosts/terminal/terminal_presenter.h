// Shows the virtual PC on the real terminal the reader runs in, and feeds the terminal's keys to
// its keyboard.
#pragma once

#include <memory>
#include <string>

#include "hosts/screen_host.h"
#include "console/virtual_pc.h"

namespace selfdoc {

class TerminalPresenter : public ScreenHost {
public:
    TerminalPresenter();
    ~TerminalPresenter() override;

    // Opens the terminal on standard output, with keys from standard input when it is the
    // terminal, else from the controlling terminal (/dev/tty). False, with the reason, when it
    // cannot be used (no terminal description, no cursor addressing). Changes nothing on the
    // terminal: the screen is taken over at the first Present.
    bool Open(std::string& error);
    // The adapter the terminal stands for: a colour terminal is a VGA, one without colours the
    // monochrome adapter.
    AdapterKind Adapter() const;
    // The terminal's height when the reader starts, 1..255.
    int Rows() const;

    void Present(VirtualPc& pc) override;

    // Shows the last screen, then gives the terminal back in its normal modes. After the program
    // took over the screen, the screen is cleared in the terminal's default colours with the
    // cursor at the top-left.
    void Close(VirtualPc& pc);
    // What the user should know after the reader ends (a terminal type that was stood in for);
    // empty when nothing.
    const std::string& Notice() const;

private:
    bool TakeKeys(VirtualPc& pc, int wait_ms) override;
    void Bell() override;
    void GiveBack();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace selfdoc
