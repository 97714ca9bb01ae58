// A reader to copy must be whole: an executable whose headers, segments and sections lie in the
// file, or a web page that ends as the build writes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "format/block_image.h"
#include "tests/unit/bind_fixture.h"
#include "tools/page_block.h"
#include "tools/reader_integrity.h"

namespace selfdoc {

namespace {

void Put(std::string& file, size_t at, uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) file[at + i] = char((value >> (8 * i)) & 0xFF);
}

// A small PE file: the MZ header, the PE header with a 64-bit optional header, and one section
// of 512 bytes at offset 512; then `tail` more bytes.
std::string Pe(size_t tail = 0) {
    std::string file(1024 + tail, '\0');
    file[0] = 'M';
    file[1] = 'Z';
    Put(file, 0x3C, 0x80, 4);
    file.replace(0x80, 4, std::string("PE\0\0", 4));
    Put(file, 0x80 + 6, 1, 2);       // one section
    Put(file, 0x80 + 20, 240, 2);    // the optional header's size
    Put(file, 0x80 + 24, 0x20B, 2);  // PE32+
    const size_t section = 0x80 + 24 + 240;
    file.replace(section, 5, ".data");
    Put(file, section + 16, 512, 4);  // its size in the file
    Put(file, section + 20, 512, 4);  // and where it starts
    return file;
}

std::string Page() {
    return std::string("<!DOCTYPE html><html><body>\n") + kPageBlockElement +
           PageBlockText(MakeBlockImage({})) + kPageBlockEnd +
           "\n<script>x</script></body></html>\n";
}

TEST(ReaderIntegrityTest, AReaderMustBeWhole) {
    const std::string elf = ReadBytes(SELFDOC_READER_PATH);
    ASSERT_GT(elf.size(), 4096u);
    std::string elf_class = elf;
    elf_class[4] = 7;
    std::string big_endian = elf;
    big_endian[5] = 2;
    std::string far_segment = elf;
    Put(far_segment, 64 + 8, elf.size(), 8);  // the first program header's file offset
    const std::string pe = Pe();
    std::string no_signature = pe;
    no_signature[0x81] = 'X';
    std::string far_header = pe;
    Put(far_header, 0x3C, 1u << 30, 4);
    std::string unknown_optional = pe;
    Put(unknown_optional, 0x80 + 24, 0x107, 2);
    const std::string page = Page();
    const struct {
        const char* name;
        std::string file;
        std::string problem;  // the start of the message; empty: whole
    } kCases[] = {
        // clang-format off
        {"the reader as built", elf, ""},
        {"cut short by a byte", elf.substr(0, elf.size() - 1), "the file is cut short: "},
        {"cut in half", elf.substr(0, elf.size() / 2), "the file is cut short: "},
        {"cut inside the ELF header", elf.substr(0, 40), "the file is cut short: its ELF header"},
        {"an ELF class that does not exist", elf_class, "its executable header is broken: an ELF"},
        {"a big-endian ELF file", big_endian, "its executable header is broken: an ELF file that"},
        {"a segment outside the file", far_segment, "the file is cut short: one of its segments ends at"},
        {"a PE file", pe, ""},
        {"a PE file with more after its sections", Pe(100), ""},
        {"a PE file cut inside its section", pe.substr(0, 1000),
         "the file is cut short: one of its sections ends at byte 1024, but the file has 1000 "
         "bytes"},
        {"a PE file cut inside its section table", pe.substr(0, 300), "the file is cut short: its section table"},
        {"no PE signature", no_signature, "its executable header is broken: no PE signature"},
        {"a PE header past the end", far_header, "its executable header is broken: the PE header"},
        {"an optional header of no known kind", unknown_optional, "its executable header is broken: its optional header"},
        {"a page as built", page, ""},
        {"a page with blank lines after it", page + "\n\n", ""},
        {"a page cut after its block", page.substr(0, page.find(kPageBlockEnd) + 20), "the page is cut short: it does not end with its closing </html>"},
        {"neither", "#!/bin/sh\n", "it is neither a program (ELF or PE) nor a web page"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const std::string problem = ReaderIntegrityProblem(c.file);
        if (c.problem.empty()) {
            EXPECT_EQ(problem, "") << c.name;
        } else {
            EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << c.name << ": " << problem;
        }
    }
}

}  // namespace

}  // namespace selfdoc
