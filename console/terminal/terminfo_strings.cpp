#include "console/terminal/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <cstring>
#include <limits>

#include "console/terminal/terminal_caps.h"

namespace selfdoc {

// <term.h> defines capability names as macros (lines, columns, bell...); nothing here may use
// them as identifiers.

namespace {

// FNV-1a over a NUL-ended name, read once.
uint32_t HashName(const char* name) {
    uint32_t h = 2166136261u;
    for (; *name != '\0'; ++name) h = (h ^ uint8_t(*name)) * 16777619u;
    return h;
}

bool Present(const char* value) {
    return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

void LoadedTerminfoStrings::Names::Reserve(size_t names) {
    size_t slots = 16;
    while (slots < 2 * names) slots *= 2;
    slots_.assign(slots, Entry{nullptr, 0, 0});
}

size_t LoadedTerminfoStrings::Names::Slot(const char* name, uint32_t hash) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& e = slots_[i];
        if (e.name == nullptr || (e.hash == hash && std::strcmp(e.name, name) == 0)) return i;
    }
}

void LoadedTerminfoStrings::Names::Add(const char* name, int index) {
    if (name == nullptr || *name == '\0' || slots_.empty()) return;
    const uint32_t hash = HashName(name);
    Entry& slot = slots_[Slot(name, hash)];
    if (slot.name == nullptr) slot = Entry{name, hash, index};
}

int LoadedTerminfoStrings::Names::Find(const char* name) const {
    if (slots_.empty() || name == nullptr || *name == '\0') return -1;
    const Entry& e = slots_[Slot(name, HashName(name))];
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
    int present_count = 0;
    for (int i = 0; i < count; ++i) present_count += present(values[i]) ? 1 : 0;
    names.Reserve(present_count);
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
