// Shows the virtual PC on the page's canvas and feeds the page's keys, wheel turns and pastes to
// its keyboard. The program runs as one call that never returns to the browser on its own: every
// wait suspends it (Asyncify) until the page has an input event or the time is up, so an idle
// page runs nothing at all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/devices.h"
#include "hosts/screen_host.h"
#include "console/virtual_pc.h"

namespace selfdoc {

// The canvas is the reader's from the first Present. What the program writes to its standard
// output before that (the colour message of a bad scheme argument) is kept for the page to show.
class WebHost : public ScreenHost {
public:
    void Present(VirtualPc& pc) override;
    void Delay(VirtualPc& pc, int ms) override;
    // The standard output of a run that ended before anything was shown, as UTF-8; empty when
    // the screen was shown.
    std::string OutputBeforeShowing();
    // The keys a tap (or click) on screen column `col`, row `row` stands for while the command
    // loop waits; none for a tap on nothing. Taps at other times do nothing.
    std::function<std::vector<int>(int row, int col)> tap_keys;

private:
    bool TakeKeys(VirtualPc& pc, int wait_ms) override;
    void Bell() override;
    // While the program works, the screen is shown and the browser runs (draws, takes an Esc).
    void ShowWhileBusy(VirtualPc& pc) override;
    // Moves the page's queued events into the machine, which holds what the keyboard has no room
    // for yet; true when a key went in.
    bool TakePageEvents(VirtualPc& pc);
};

// Text pasted into the page, handed to the machine as pasted code page 437 text (a character the
// code page lacks as '?'): the machine types it into an open field and drops it anywhere else, so
// a paste never runs commands. The one place a paste enters the program.
void PasteText(VirtualPc& pc, const std::string& utf8);

// False when the browser cannot offer the user a file to save.
bool PageCanOfferDownloads();

// The page's printer: ready where the browser can offer downloads; each job is offered as one
// when it ends.
class PagePrinter : public PrinterDevice {
public:
    uint8_t Status() override;
    std::unique_ptr<OutputSink> StartJob(int& result) override;
};

// An output kept in memory and offered to the user as a download named `name` (UTF-8) when it
// is closed; the close fails when the page cannot offer it.
std::unique_ptr<OutputSink> DownloadOutput(std::string name);

}  // namespace selfdoc
