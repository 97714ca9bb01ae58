// The bytes that scroll a block of the terminal's rows, from one terminal's strings made ready
// once: through the scroll region, or by deleting and inserting lines.
#pragma once

#include <string>

#include "hosts/terminal/cap_template.h"
#include "hosts/terminal/cursor_motion.h"
#include "hosts/terminal/terminal_caps.h"
#include "hosts/terminal/terminal_state.h"

namespace selfdoc {

class ScrollSequences {
public:
    // `caps` and `motion` are kept by reference and must outlive the sequences.
    ScrollSequences(const TerminalCaps& caps, const MotionCaps& motion);
    ScrollSequences(const ScrollSequences&) = delete;
    ScrollSequences& operator=(const ScrollSequences&) = delete;

    // The bytes that scroll rows top..bottom up by `up` rows (down when negative) through the
    // scroll region from where `term` is, with `cursor` where they leave the cursor; empty when
    // the terminal cannot. They leave the region set to the rows.
    std::string ByRegion(const TerminalState& term, int top, int bottom, int up,
                         CursorPosition& cursor) const;
    // The same by deleting and inserting lines, which leaves the cursor unknown; empty when the
    // terminal cannot or the scroll region is not the full screen.
    std::string ByLines(const TerminalState& term, int top, int bottom, int up) const;
    // Sets the scroll region.
    const CapTemplate& Csr() const { return csr_; }

private:
    const TerminalCaps& caps_;
    const MotionCaps& motion_;
    CapTemplate csr_, indn_, rin_, dl_, il_;
};

}  // namespace selfdoc
