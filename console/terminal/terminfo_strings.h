// The string capabilities of the description LoadTerminfo loaded, read once into a flat hash
// table, so that the many lookups of a key table cost a hash each rather than the library's
// search through the names of the extended capabilities.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace selfdoc {

class LoadedTerminfoStrings {
public:
    // Reads the loaded description; it must stay loaded while the table is used.
    LoadedTerminfoStrings();
    // The capability's string as TerminfoString gives it (padding removed); empty when the
    // description lacks it or cancels it.
    std::string operator()(const char* name) const;

private:
    struct Entry {
        std::string_view name;  // empty: a free slot
        const char* value = nullptr;
    };
    static size_t Hash(std::string_view name);
    Entry* Slot(std::string_view name);
    const Entry* Slot(std::string_view name) const {
        return const_cast<LoadedTerminfoStrings*>(this)->Slot(name);
    }
    std::vector<Entry> slots_;  // a power of two, at most half of them used
};

}  // namespace selfdoc
