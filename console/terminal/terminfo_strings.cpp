#include "console/terminal/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <cstdint>

#include "console/terminal/terminal_caps.h"

namespace selfdoc {

// <term.h> defines capability names as macros (lines, columns, bell...); nothing here may use
// them as identifiers.

LoadedTerminfoStrings::LoadedTerminfoStrings() {
    if (cur_term == nullptr) return;
    const TERMTYPE& type = cur_term->type;
    size_t slots = 16;
    while (slots < 2 * size_t(type.num_Strings)) slots *= 2;
    slots_.resize(slots);
    const auto add = [&](const char* name, const char* value) {
        // Absent and cancelled strings are left out; a name given twice keeps its first string,
        // as the library's lookup does.
        if (name == nullptr || value == nullptr || value == reinterpret_cast<const char*>(-1))
            return;
        Entry* slot = Slot(name);
        if (slot->name.empty()) *slot = Entry{name, value};
    };
    // The standard strings come first, in the order of the library's name table; the extended
    // ones follow, named after the extended booleans and numbers.
    const int standard = type.num_Strings - type.ext_Strings;
    for (int i = 0; i < standard && strnames[i] != nullptr; ++i) add(strnames[i], type.Strings[i]);
    for (int i = 0; i < type.ext_Strings; ++i)
        add(type.ext_Names[type.ext_Booleans + type.ext_Numbers + i], type.Strings[standard + i]);
}

size_t LoadedTerminfoStrings::Hash(std::string_view name) {
    size_t h = 2166136261u;
    for (const char c : name) h = (h ^ uint8_t(c)) * 16777619u;
    return h;
}

LoadedTerminfoStrings::Entry* LoadedTerminfoStrings::Slot(std::string_view name) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
        if (slots_[i].name.empty() || slots_[i].name == name) return &slots_[i];
    }
}

std::string LoadedTerminfoStrings::operator()(const char* name) const {
    if (slots_.empty() || name == nullptr || *name == '\0') return "";
    const Entry* slot = Slot(name);
    return slot->name.empty() ? "" : StripPadding(slot->value);
}

}  // namespace selfdoc
