/*
 * Applies the rules that turn on whether the screen has been taken over. Until then output gathers
 * as text, a wait for keys first tries Present, and delays sleep; afterwards both key waits and
 * delays go through the derived host's TakeKeys. Polls without a wait count towards showing a busy
 * screen, and waits reset that count.
 */
#include "hosts/screen_host.h"

#include <algorithm>
#include <chrono>
#include <string_view>
#include <thread>

#include "console/cp437.h"

namespace selfdoc {

int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// What a host shows for a byte the program wrote to its standard output before the screen is
// taken over: the bell, line feed and carriage return act as themselves, every other byte is its
// code page 437 glyph.
char32_t StandardOutputCharacter(uint8_t ch) {
    switch (ch) {
        case kBell:
        case 10:
        case 13: return char32_t(ch);
        default: return Cp437ToUnicode(ch);
    }
}

}  // namespace

size_t KeyBacklog::Deliver(VirtualPc& pc) {
    size_t taken = 0;
    for (; !keys_.empty(); keys_.pop_front(), ++taken) {
        const VirtualPc::HeldKey& key = keys_.front();
        bool kept = false;
        switch (key.kind) {
            case VirtualPc::HeldKey::Typed: kept = pc.TypeKey(key.pc_key); break;
            case VirtualPc::HeldKey::AltOrCharacter:
                kept = pc.TypeAltOrCharacter(key.pc_key, key.character);
                break;
            case VirtualPc::HeldKey::Pasted: {
                const char ch = char(key.pc_key);
                kept = pc.PasteText(std::string_view(&ch, 1));
                break;
            }
        }
        // A refused key stays at the front for the next call, so the order holds.
        if (!kept) break;
    }
    return taken;
}

void RequestRows(VirtualPc& pc, int host_rows) {
    const int rows = std::clamp(host_rows, 1, kMaxScreenRows);
    // Equal heights store 0, which also clears an earlier request.
    pc.requested_rows = rows != pc.rows ? rows : 0;
}

void ScreenHost::PresentWhileBusy(VirtualPc& pc) {
    if (busy_.Poll(NowMs())) ShowWhileBusy(pc);
}

bool ScreenHost::FetchKeys(VirtualPc& pc, int wait_ms) {
    if (!taken_over_) {
        if (wait_ms == 0) return true;
        Present(pc);
        // Present may have taken the screen over, so the flag is read again.
        if (!taken_over_) {
            ReportInputGone();
            return false;
        }
    }
    if (wait_ms != 0) busy_.Waited();
    return TakeKeys(pc, wait_ms);
}

void ScreenHost::Delay(VirtualPc& pc, int ms) {
    busy_.Waited();
    const int64_t deadline = NowMs() + std::max(ms, 0);
    // The time left is worked out anew each round, so a TakeKeys that returns early does not
    // shorten the delay.
    for (int64_t now = NowMs(); now < deadline && !InputGone(); now = NowMs()) {
        if (taken_over_) {
            TakeKeys(pc, int(deadline - now));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(deadline - now));
        }
    }
}

void ScreenHost::StandardOutput(VirtualPc&, uint8_t ch) {
    if (taken_over_) {
        if (ch == kBell) Bell();
        return;
    }
    early_output_ += StandardOutputCharacter(ch);
}

// Restarts the interval and the poll count: after a frame at 1000, polls at 1010 and 1020 show
// nothing, one at 1040 does.
void ScreenHost::NoteShown() { busy_.Shown(NowMs()); }

}  // namespace selfdoc
