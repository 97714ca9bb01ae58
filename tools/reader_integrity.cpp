/*
 * Tells whether a reader's file is whole by following the offsets and sizes its own format
 * records. ReaderIntegrityProblem picks the format from the content and hands over to one checker,
 * which returns the first problem as text, or an empty string. The executable checkers go from the
 * header to its tables and then to the data those name, since a table must be known to lie in the
 * file before its entries mean anything. Only positions are checked, not what the segments or
 * sections hold.
 */
#include "tools/reader_integrity.h"

#include <cstdint>

#include "tools/page_block.h"

namespace selfdoc {

namespace {

// Little-endian fields of an executable's headers; out of the file they read as "too far".
class Fields {
public:
    explicit Fields(std::string_view file) : file_(file) {}

    bool Has(uint64_t offset, uint64_t size) const {
        // The size is compared with what remains after the offset, because offset + size could
        // wrap round. In a file of 100 bytes, offset 90 with size 20 fails since only 10 remain.
        return offset <= file_.size() && size <= file_.size() - offset;
    }
    uint64_t At(uint64_t offset, unsigned width) const {
        // All ones as an offset lies past the end of the file, so a later Has on it fails too.
        if (!Has(offset, width)) return ~uint64_t(0);
        uint64_t value = 0;
        // The lowest byte comes first: 3C 01 reads as 0x013C. The cast to uint8_t keeps a signed
        // char of 0x80 or more from filling the higher bytes with ones. A width above 8 would
        // shift too far.
        for (unsigned i = 0; i < width; ++i)
            value |= uint64_t(uint8_t(file_[offset + i])) << (8 * i);
        return value;
    }

private:
    std::string_view file_;
};

std::string CutShort(const char* what, uint64_t end, size_t size) {
    return std::string("the file is cut short: ") + what + " ends at byte " + std::to_string(end) +
           ", but the file has " + std::to_string(size) + " bytes";
}

std::string Broken(const std::string& what) { return "its executable header is broken: " + what; }

// End of a table of `count` entries of `size` bytes at `offset`, or ~0 when it would overflow.
uint64_t TableEnd(uint64_t offset, uint64_t count, uint64_t size) {
    // Dividing tests the limit without a product that could itself wrap; a count of zero must skip
    // the division and ends at the offset.
    if (count != 0 && size > (~uint64_t(0) - offset) / count) return ~uint64_t(0);
    return offset + count * size;
}

std::string ElfProblem(std::string_view file) {
    const Fields f(file);
    // The header's length depends on the class, so these two bytes are read with tests of their
    // own before Has can check the whole header. A shorter file gives 0 and is refused.
    const uint8_t elf_class = uint8_t(file.size() > 4 ? file[4] : 0);
    const uint8_t data = uint8_t(file.size() > 5 ? file[5] : 0);
    if (elf_class != 1 && elf_class != 2) return Broken("an ELF file of no known class");
    if (data != 1) return Broken("an ELF file that is not little-endian");
    const bool wide = elf_class == 2;
    const uint64_t header = wide ? 64 : 52;
    if (!f.Has(0, header)) return CutShort("its ELF header", header, file.size());
    const unsigned word = wide ? 8 : 4;
    const uint64_t ph_offset = f.At(wide ? 32 : 28, word), sh_offset = f.At(wide ? 40 : 32, word);
    const uint64_t ph_size = f.At(wide ? 54 : 42, 2), ph_count = f.At(wide ? 56 : 44, 2);
    const uint64_t sh_size = f.At(wide ? 58 : 46, 2), sh_count = f.At(wide ? 60 : 48, 2);
    if (ph_count == 0) return Broken("an ELF file without program headers is not a program");
    // Larger entries are accepted, as the loop steps by the recorded size; in smaller ones the
    // fields would run into the next entry.
    if (ph_size < (wide ? 56u : 32u)) return Broken("its program headers are too small");
    const uint64_t ph_end = TableEnd(ph_offset, ph_count, ph_size);
    if (!f.Has(0, ph_end)) return CutShort("its program header table", ph_end, file.size());
    for (uint64_t i = 0; i < ph_count; ++i) {
        const uint64_t entry = ph_offset + i * ph_size;
        const uint64_t offset = f.At(entry + (wide ? 8 : 4), word);
        const uint64_t size = f.At(entry + (wide ? 32 : 16), word);
        if (!f.Has(offset, size)) {
            // A count of 1 makes TableEnd an addition that cannot wrap in the message.
            return CutShort("one of its segments", TableEnd(offset, 1, size), file.size());
        }
    }
    // Section headers are optional in a program, so a file with neither offset nor count passes
    // without them.
    if (sh_offset != 0 || sh_count != 0) {
        if (sh_size < (wide ? 64u : 40u)) return Broken("its section headers are too small");
        const uint64_t sh_end = TableEnd(sh_offset, sh_count, sh_size);
        if (!f.Has(0, sh_end)) return CutShort("its section header table", sh_end, file.size());
        constexpr uint64_t kNoBits = 8;  // a section that takes no room in the file (.bss)
        for (uint64_t i = 0; i < sh_count; ++i) {
            const uint64_t entry = sh_offset + i * sh_size;
            if (f.At(entry + 4, 4) == kNoBits) continue;
            const uint64_t offset = f.At(entry + (wide ? 24 : 16), word);
            const uint64_t size = f.At(entry + (wide ? 32 : 20), word);
            if (!f.Has(offset, size)) {
                return CutShort("one of its sections", TableEnd(offset, 1, size), file.size());
            }
        }
    }
    return "";
}

std::string PeProblem(std::string_view file) {
    const Fields f(file);
    // A file of fewer than 64 bytes gives all ones here, which the next test refuses.
    const uint64_t pe = f.At(0x3C, 4);
    if (!f.Has(pe, 24)) return Broken("the PE header it points to is not in the file");
    if (file.substr(pe, 4) != std::string_view("PE\0\0", 4)) {
        return Broken("no PE signature where the MZ header points");
    }
    const uint64_t sections = f.At(pe + 6, 2), optional_size = f.At(pe + 20, 2);
    const uint64_t symbols = f.At(pe + 12, 4), symbol_count = f.At(pe + 16, 4);
    const uint64_t magic = f.At(pe + 24, 2);
    if (magic != 0x10B && magic != 0x20B) return Broken("its optional header is of no known kind");
    // The section table follows the 4-byte signature, the 20-byte file header and the optional
    // header. With the PE header at 128 and an optional header of 240 bytes it starts at 392, and
    // five sections end it at 592.
    const uint64_t table = pe + 24 + optional_size;
    const uint64_t table_end = TableEnd(table, sections, 40);
    if (!f.Has(0, table_end)) return CutShort("its section table", table_end, file.size());
    for (uint64_t i = 0; i < sections; ++i) {
        const uint64_t entry = table + i * 40;
        const uint64_t size = f.At(entry + 16, 4), offset = f.At(entry + 20, 4);
        // A section without data in the file has size 0, and its offset is then not looked at.
        if (size != 0 && !f.Has(offset, size)) {
            return CutShort("one of its sections", offset + size, file.size());
        }
    }
    // A symbol table (in a build that is not stripped) and its string table close the file.
    if (symbols != 0) {
        const uint64_t strings = TableEnd(symbols, symbol_count, 18);
        if (!f.Has(strings, 4)) return CutShort("its symbol table", strings + 4, file.size());
        // The string table opens with its own length, which counts those four bytes as well.
        const uint64_t strings_end = strings + f.At(strings, 4);
        if (!f.Has(0, strings_end)) return CutShort("its string table", strings_end, file.size());
    }
    return "";
}

// The page ends with the closing tag its template has; only white space may follow.
std::string PageProblem(std::string_view file) {
    constexpr std::string_view kEnd = "</html>";
    const size_t last = file.find_last_not_of(" \t\r\n");
    // The length test must come before substr, whose start would otherwise wrap below zero.
    if (last == std::string_view::npos || last + 1 < kEnd.size() ||
        file.substr(last + 1 - kEnd.size(), kEnd.size()) != kEnd) {
        return "the page is cut short: it does not end with its closing " + std::string(kEnd);
    }
    return "";
}

}  // namespace

std::string ReaderIntegrityProblem(std::string_view file) {
    if (IsPageReader(file)) return PageProblem(file);
    // The literal is in two parts because a hex escape takes in all hex digits after it, and E is
    // one. On a file shorter than the signature substr returns less, and the comparison simply
    // fails.
    if (file.substr(0, 4) ==
        "\x7F"
        "ELF")
        return ElfProblem(file);
    if (file.substr(0, 2) == "MZ") return PeProblem(file);
    return "it is neither a program (ELF or PE) nor a web page";
}

}  // namespace selfdoc
