#include "hosts/terminal/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <limits>

#include "hosts/terminal/terminal_caps.h"

namespace selfdoc {

// <term.h> defines capability names as macros (lines, columns, bell...); nothing here may use
// them as identifiers.

namespace {

// The first eight characters of a name, the first in the low byte, zeros after a shorter name:
// names of up to seven characters are equal when these are.
uint64_t HeadOf(const char* name) {
    uint64_t head = 0;
    for (int n = 0; n < 8 && name[n] != '\0'; ++n) head |= uint64_t(uint8_t(name[n])) << 8 * n;
    return head;
}

bool Present(const char* value) {
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

void LoadedTerminfoStrings::Names::Reserve(size_t names) {
    slot_bits_ = 4;
    while ((size_t(1) << slot_bits_) < 2 * names) ++slot_bits_;
    // Only the name marks a slot free; the rest is written when the slot is taken.
    const size_t slots = size_t(1) << slot_bits_;
    slots_ = std::make_unique_for_overwrite<Entry[]>(slots);
    for (size_t i = 0; i < slots; ++i) slots_[i].name = nullptr;
}

size_t LoadedTerminfoStrings::Names::Slot(const char* name, uint64_t head) const {
    const size_t mask = (size_t(1) << slot_bits_) - 1;
    // The top bits of the product depend on every character.
    for (size_t i = (head * 0x9E3779B97F4A7C15u) >> (64 - slot_bits_);; i = (i + 1) & mask) {
        const Entry& e = slots_[i];
        if (e.name == nullptr) return i;
        // Names that agree in eight characters are compared in the rest.
        if (e.head == head && ((head >> 56) == 0 || std::strcmp(e.name + 8, name + 8) == 0))
            return i;
    }
}

void LoadedTerminfoStrings::Names::Add(const char* name, int index) {
    if (name == nullptr || *name == '\0' || slot_bits_ == 0) return;
    const uint64_t head = HeadOf(name);
    Entry& slot = slots_[Slot(name, head)];
    if (slot.name == nullptr) slot = Entry{name, head, index};
}

int LoadedTerminfoStrings::Names::Find(const char* name) const {
    if (slot_bits_ == 0 || name == nullptr || *name == '\0') return -1;
    const Entry& e = slots_[Slot(name, HeadOf(name))];
    return e.name == nullptr ? -1 : e.index;
}

namespace {

// Adds the capabilities of one kind that `present` says the description has: the standard ones
// first, in the order of the library's name table (which ends with a null name), then the
// extended ones, whose names follow in `ext_names`.
template <typename Value, typename Present>
void AddKind(LoadedTerminfoStrings::Names& names, const Value* values, int count, int ext_count,
             const char* const* standard_names, const char* const* ext_names, Present present) {
    const int standard = count - ext_count;
    names.Reserve(count);
    for (int i = 0; i < standard && standard_names[i] != nullptr; ++i) {
        if (present(values[i])) names.Add(standard_names[i], i);
    }
    for (int i = 0; i < ext_count; ++i) {
        if (present(values[standard + i])) names.Add(ext_names[i], standard + i);
    }
}

}  // namespace

LoadedTerminfoStrings::LoadedTerminfoStrings() {
    if (cur_term == nullptr) return;
    const TERMTYPE& type = cur_term->type;
    // Absent and cancelled capabilities are left out. The extended names come in the order of
    // the kinds: booleans, numbers, strings.
    const char* const* ext_names = type.ext_Names;
    AddKind(flags_, type.Booleans, type.num_Booleans, type.ext_Booleans, boolnames, ext_names,
            [](NCURSES_SBOOL b) { return b > 0; });
    ext_names += type.ext_Booleans;
    AddKind(numbers_, type.Numbers, type.num_Numbers, type.ext_Numbers, numnames, ext_names,
            [](short n) { return n >= 0; });
    ext_names += type.ext_Numbers;
    AddKind(strings_, type.Strings, type.num_Strings, type.ext_Strings, strnames, ext_names,
            [](const char* s) { return Present(s); });
}

std::string LoadedTerminfoStrings::operator()(const char* name) const {
    const int i = strings_.Find(name);
    return i < 0 ? std::string() : StripPadding(cur_term->type.Strings[i]);
}

int LoadedTerminfoStrings::Number(const char* name) const {
    const int i = numbers_.Find(name);
    if (i < 0) return -1;
    const int n = cur_term->type.Numbers[i];
    // This copy of the numbers stops at the largest short; the library has the whole number.
    return n == std::numeric_limits<short>::max() ? TerminfoNumber(name) : n;
}

bool LoadedTerminfoStrings::Flag(const char* name) const { return flags_.Find(name) >= 0; }

}  // namespace selfdoc
