// The capabilities of the description LoadTerminfo loaded, read once into flat hash tables, so
// that the many lookups of a key table cost a hash each rather than the library's search through
// the names of the extended capabilities.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace selfdoc {

class LoadedTerminfoStrings {
public:
    // Reads the loaded description; it must stay loaded while the table is used.
    LoadedTerminfoStrings();
    // The capability's string as TerminfoString gives it (padding removed); empty when the
    // description lacks it or cancels it.
    std::string operator()(const char* name) const;
    // As TerminfoNumber and TerminfoFlag give them.
    int Number(const char* name) const;
    bool Flag(const char* name) const;

    // Names to values of one kind: the value is an index into that kind's array of the
    // description.
    class Names {
    public:
        void Reserve(size_t names);
        // A name given twice keeps its first value, as the library's lookup does.
        void Add(const char* name, int index);
        int Find(const char* name) const;  // -1 when absent

    private:
        // A null name: a free slot.
        struct Entry {
            const char* name;
            uint64_t head;  // its first eight characters
            int index;
        };
        size_t Slot(const char* name, uint64_t head) const;
        // 2 ^ slot_bits_ of them, at most half used.
        std::unique_ptr<Entry[]> slots_;
        int slot_bits_ = 0;
    };

private:
    Names strings_, numbers_, flags_;
};

}  // namespace selfdoc
