/*
 * Touches no terminal: opening succeeds, the screen is a fixed 25-row VGA, and drawing, delays and
 * output do nothing.
 */
#include "console/terminal/terminal_presenter.h"

// Placeholder until the presenter is written.
TerminalPresenter::TerminalPresenter() = default;
TerminalPresenter::~TerminalPresenter() = default;
bool TerminalPresenter::Open(std::string&) { return true; }
AdapterKind TerminalPresenter::Adapter() const { return AdapterKind::Vga; }
int TerminalPresenter::Rows() const { return 25; }
void TerminalPresenter::Present(VirtualPc&) {}
// Reads no input itself: true only if keys already wait in pc, and it returns at once whatever the
// int.
bool TerminalPresenter::FetchKeys(VirtualPc& pc, int) { return !pc.keyboard.empty(); }
void TerminalPresenter::Delay(VirtualPc&, int) {}
void TerminalPresenter::StandardOutput(VirtualPc&, uint8_t) {}
void TerminalPresenter::Close(VirtualPc&) {}
