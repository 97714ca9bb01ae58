// The pens a frame writer draws with, each made once and known by a small index: the pen of every
// attribute the screen shows and the bytes from one pen to another are worked out once, and cells
// of the copy of the terminal hold an index, not a whole pen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/terminal/pen.h"
#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

using PenId = uint16_t;

class PenTable {
public:
    struct Entry {
        Pen pen;
        // Blanks of pens with the same look show the same: the background alone, unless the
        // pen reverses or underlines.
        uint32_t look = 0;
        bool erasable = false;  // erasing to the end of the line in this pen shows its blanks
    };
    // The terminal's own default pen, the first one in every table.
    static constexpr PenId kDefault = 0;

    // `caps` is kept by reference: it must outlive the table.
    PenTable(ColourMode mode, const TerminalCaps& caps);
    PenTable(const PenTable&) = delete;
    PenTable& operator=(const PenTable&) = delete;

    // The index of `pen`, which is added when it is new.
    PenId Intern(const Pen& pen);
    const Entry& operator[](PenId id) const { return entries_[id]; }
    size_t size() const { return entries_.size(); }
    // Whether blanks in the two pens show alike.
    bool SameLook(PenId a, PenId b) const { return entries_[a].look == entries_[b].look; }

    // Bit 7 of the attributes that follow means blink while `blink_enabled`, else a bright
    // background.
    void SetBlink(bool blink_enabled);
    // The pen that shows `attr`, made when the screen first shows it.
    PenId ForAttribute(uint8_t attr) {
        PenId& id = (*attribute_pens_)[attr];
        if (id == kNone) id = Intern(PenForAttribute(attr, blink_, mode_, caps_));
        return id;
    }

    // The bytes from pen `from` (unknown when !from_known) to pen `to`.
    const std::string& Change(bool from_known, PenId from, PenId to);
    // A pen whose blanks show as the default pen's do and that costs the least to change to from
    // `current` (unknown when !current_known) and back: the default pen, or `current` with only
    // its background the terminal's default. Chosen once per pen.
    PenId DefaultBackground(bool current_known, PenId current);

private:
    static constexpr PenId kNone = 0xFFFF;
    PenId ChooseDefaultBackground(PenId current);

    ColourMode mode_;
    const TerminalCaps& caps_;
    std::vector<Entry> entries_;
    std::unordered_map<uint64_t, PenId> ids_;
    // Per blink state, the pen of each attribute (kNone until it is first shown).
    std::array<std::array<PenId, 256>, 2> pen_of_{};
    std::array<bool, 2> pen_of_ready_{};
    std::array<PenId, 256>* attribute_pens_ = nullptr;
    bool blink_ = true;
    std::unordered_map<uint32_t, std::string> changes_;
    std::vector<PenId> default_background_;  // per pen, DefaultBackground's (kNone: not yet)
};

}  // namespace selfdoc
