// The fuzzed reader's user and screen: a host that types the input's keys one stroke at each wait,
// changes the screen's height and the printer's state between strokes, and checks at every wait
// what must hold there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/virtual_pc.h"

namespace selfdoc {

struct UserEvent {
    enum Kind {
        kStroke,         // keys typed together
        kResize,         // the screen takes `rows` rows
        kPrinterToggle,  // the printer goes from ready to out of paper, or back
        kFoundScreen,    // keep the screen a find has just drawn (no wait of its own)
        kRedrawnScreen,  // compare it with the page the help box left (no wait of its own)
    };
    Kind kind;
    std::vector<int> keys;
    int rows = 0;
};

class ScriptedUser : public PcHost {
public:
    // `standard_sets`: the block's character sets are the ones the preparation tool writes, so
    // the found text can be compared with what the highlight shows.
    ScriptedUser(std::vector<UserEvent> events, bool standard_sets)
        : events_(std::move(events)), standard_sets_(standard_sets) {}

    // The characters body rows 2, 3, ... must show on the first page, as code page 437 bytes; an
    // empty entry is not checked. Compared at the first wait.
    std::vector<std::string> first_page;

    void Present(VirtualPc& pc) override;
    void PresentWhileBusy(VirtualPc& pc) override;
    bool FetchKeys(VirtualPc& pc, int wait_ms) override;
    void Delay(VirtualPc& pc, int ms) override;

    int finds_checked = 0;

private:
    // What the screen showed when a find had just ended at the command loop.
    struct Found {
        bool valid = false;
        std::vector<Cell> screen;
        uint8_t attr = 0;        // the highlight's attribute
        std::string find_upper;  // the find text, a..z upper-cased
        bool text_comparable = false;
    };

    void CheckMachine(const VirtualPc& pc) const;
    void CheckFirstPage(const VirtualPc& pc) const;
    void KeepFoundScreen(const VirtualPc& pc);
    void CompareRedrawnScreen(const VirtualPc& pc);

    std::vector<UserEvent> events_;
    size_t next_ = 0;
    bool standard_sets_;
    int keys_typed_ = 0;
    bool waited_ = false;
    long busy_presents_ = 0;
    Found found_;
};

}  // namespace selfdoc
