#include "hosts/terminal/pen_table.h"

namespace selfdoc {

PenTable::PenTable(ColourMode mode, const TerminalCaps& caps) : mode_(mode), caps_(caps) {
    Intern(Pen{});  // kDefault
    SetBlink(true);
}

PenId PenTable::Intern(const Pen& pen) {
    const uint64_t key = (uint64_t(uint16_t(pen.fg)) << 32) | (uint64_t(uint16_t(pen.bg)) << 16) |
                         (pen.bold ? 1 : 0) | (pen.blink ? 2 : 0) | (pen.reverse ? 4 : 0) |
                         (pen.underline ? 8 : 0);
    const auto found = ids_.find(key);
    if (found != ids_.end()) return found->second;
    const PenId id = PenId(entries_.size());
    Entry entry;
    entry.pen = pen;
    entry.look = pen.reverse || pen.underline ? 0x10000u + id : uint32_t(pen.bg + 2);
    entry.erasable = !pen.reverse && !pen.underline && (caps_.bce || pen.bg < 0);
    entries_.push_back(entry);
    ids_.emplace(key, id);
    return id;
}

void PenTable::SetBlink(bool blink_enabled) {
    const size_t b = blink_enabled ? 1 : 0;
    if (!pen_of_ready_[b]) {
        pen_of_[b].fill(kNone);
        pen_of_ready_[b] = true;
    }
    attribute_pens_ = &pen_of_[b];
    blink_ = blink_enabled;
}

const std::string& PenTable::Change(bool from_known, PenId from, PenId to) {
    const uint32_t key = (uint32_t(from_known ? from : 0xFFFF) << 16) | to;
    auto it = changes_.find(key);
    if (it == changes_.end())
        it = changes_
                 .emplace(key, PenChange(entries_[from].pen, from_known, entries_[to].pen, caps_))
                 .first;
    return it->second;
}

PenId PenTable::DefaultBackground(bool current_known, PenId current) {
    if (!current_known) return kDefault;
    if (default_background_.size() <= current) default_background_.resize(current + 1u, kNone);
    PenId& chosen = default_background_[current];
    if (chosen == kNone) chosen = ChooseDefaultBackground(current);
    return chosen;
}

// There and back, setting the background back alone ("\E[49m" and the background again) is
// shorter than the reset and the whole pen again, since the pen has a foreground or a mode to
// send again (else it is the default pen with another background, and the candidate is the
// default pen). Without it the way to the candidate is the reset too, so the default pen is the
// shorter.
PenId PenTable::ChooseDefaultBackground(PenId current) {
    // Blinking blanks show a bright background on some consoles.
    Pen plain = entries_[current].pen;
    if (plain.reverse || plain.underline || plain.blink || !SetsColourBackAlone(caps_))
        return kDefault;
    if (plain.bg < 0) return current;
    plain.bg = -1;
    return Intern(plain);
}

}  // namespace selfdoc
