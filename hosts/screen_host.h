// What the reader's hosts (the terminal presenter, the Windows console host, the web page's host)
// decide alike, whatever shows the screen and wherever the keys come from: when a busy program's
// screen is shown, what its standard output becomes before and after the screen is taken over,
// the height the program is asked to take, one beep for a burst of refused keys, the keys read
// beyond what the machine holds, and no key fetched before the takeover. Standard library only, so
// it builds wherever a host does.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "console/virtual_pc.h"

namespace selfdoc {

// Milliseconds of a clock that only goes forward: for deadlines and delays, not the time of day.
int64_t NowMs();

// When a program that polls for keys instead of waiting (a print job looking for Esc) has its
// screen shown: from the second poll in a row without a wait between, at most every kIntervalMs.
// A command that polls once before it sleeps costs no frame.
class BusyPresentThrottle {
public:
    static constexpr int64_t kIntervalMs = 40;
    // A poll without a wait at now_ms: true when the screen is to be shown now.
    bool Poll(int64_t now_ms) { return ++polls_ >= 2 && now_ms - shown_ms_ >= kIntervalMs; }
    void Shown(int64_t now_ms) {
        shown_ms_ = now_ms;
        polls_ = 0;
    }
    // The program waited for keys or for time: the polls in a row end.
    void Waited() { polls_ = 0; }

private:
    int64_t shown_ms_ = 0;
    int polls_ = 0;
};

// The PC beeps for each key its full keyboard refuses; a host beeps once for a burst of them.
class RefusedKeys {
public:
    // A key handed to the machine; `taken` as TypeKey, TypeAltOrCharacter or PasteText said.
    void Typed(bool taken) { refused_ = refused_ || !taken; }
    // True once after keys were refused, until another is.
    bool BeepDue() { return std::exchange(refused_, false); }

private:
    bool refused_ = false;
};

// Keys a host has read that the machine has no room for yet, in order. The machine holds a
// bounded number of keys; a host keeps what one read brought beyond that here and reads no more
// input while any are kept, so that the terminal's own buffer holds the sender back: no key is
// lost, and a flood costs a fixed amount of memory however long it lasts.
class KeyBacklog {
public:
    void Add(const VirtualPc::HeldKey& key) { keys_.push_back(key); }
    // Hands the kept keys to the machine, in order, while it takes them; how many it took.
    size_t Deliver(VirtualPc& pc);
    bool Empty() const { return keys_.empty(); }
    size_t Size() const { return keys_.size(); }  // a test hook, read by tests only

private:
    std::deque<VirtualPc::HeldKey> keys_;
};

// Asks the program to take the host screen's height (requested_rows, 0 when the program's
// screen has it). The program takes it between commands; until then the screen is shown as it
// stands, cut or with blank rows below.
void RequestRows(VirtualPc& pc, int host_rows);

// A host that shows the machine's screen to a user. The screen is taken over at the first
// Present that can; until then the program's standard output is kept as text (the colour
// message), for the host to write out if the program ends without taking over.
class ScreenHost : public PcHost {
public:
    // Present (or ShowWhileBusy) as BusyPresentThrottle lets it.
    void PresentWhileBusy(VirtualPc& pc) final;
    // Before the takeover a poll takes no keys and a wait first presents: a screen that cannot
    // be taken over means no key can ever come. Afterwards TakeKeys.
    bool FetchKeys(VirtualPc& pc, int wait_ms) final;
    // Before the takeover asleep; afterwards taking the keys typed meanwhile, as a limited wait
    // for keys does.
    void Delay(VirtualPc& pc, int ms) override;
    // Kept before the takeover; afterwards the text is in video memory already and only the
    // bell needs the host.
    void StandardOutput(VirtualPc& pc, uint8_t ch) final;

protected:
    // FetchKeys once the screen is taken over; what Delay waits with.
    virtual bool TakeKeys(VirtualPc& pc, int wait_ms) = 0;
    virtual void Bell() = 0;
    // What PresentWhileBusy does when the throttle lets it.
    virtual void ShowWhileBusy(VirtualPc& pc) { Present(pc); }

    // What the host tells the policy: a Present showed the screen; a Delay of its own began.
    void NoteShown();
    void NoteWaited() { busy_.Waited(); }
    void NoteTakenOver() {
        taken_over_ = true;
        early_output_.clear();
    }
    void NoteGivenBack() { taken_over_ = false; }
    bool TakenOver() const { return taken_over_; }
    // The standard output kept before the takeover, emptied.
    std::u32string TakeEarlyOutput() { return std::exchange(early_output_, {}); }

private:
    BusyPresentThrottle busy_;
    bool taken_over_ = false;
    std::u32string early_output_;
};

}  // namespace selfdoc
