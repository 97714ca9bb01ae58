// The tool's reading of a text (header line, body lines, the block's limits) and of a reader's
// executable (where the block stands).
#include <gtest/gtest.h>

#include <string>

#include "tools/bind_block.h"
#include "tools/bind_document.h"

namespace selfdoc {

namespace {

std::string Lines(size_t n) { return std::string(n, '\r'); }

// Bytes left after the last CR count as one more body line, so "one\rtwo" has 2. The header line
// stays out of the count: "fFile it\ra\rb" gives the title "File it" and 2 body lines. A mark of 0
// means that the text has no header line.
TEST(BindOutlineTest, HeaderLineAndBodyLinesAsTheReaderCountsThem) {
    const struct {
        const char* name;
        std::string text;
        char mark;
        bool has_cr;
        std::string title;
        size_t body_lines;
    } kCases[] = {
        {"no header, every line ended", "one\rtwo\r", 0, false, "", 2},
        {"an unterminated last line counts", "one\rtwo", 0, false, "", 2},
        {"empty lines count", "\r\r\r", 0, false, "", 3},
        {"# header", "#Title\rbody\r", '#', true, "Title", 1},
        {"f header", "fFile it\ra\rb", 'f', true, "File it", 2},
        {"p header with an empty title", "p\rbody\r", 'p', true, "", 1},
        {"a header line alone has no body", "#Only\r", '#', true, "Only", 0},
        {"a header without its CR takes the whole text", "#no end", '#', false, "no end", 0},
        {"upper-case marks are text", "Fx\rPy\r", 0, false, "", 2},
        {"a blank first byte is text", " #x\r", 0, false, "", 1},
    };
    for (const auto& c : kCases) {
        const TextOutline outline = OutlineText(c.text);
        EXPECT_EQ(outline.header_mark, c.mark) << c.name;
        EXPECT_EQ(outline.header_has_cr, c.has_cr) << c.name;
        EXPECT_EQ(outline.title, c.title) << c.name;
        EXPECT_EQ(outline.body_lines, c.body_lines) << c.name;
    }
}

// Bytes and body lines are limited separately, and the rows stand on both sides of each limit.
// 9998 letters and a CR make 9999 bytes, which still fit. 6998 CRs and a last "x" make 6999 body
// lines, which fit too; one CR more makes 7000.
TEST(BindOutlineTest, TextsAtAndBeyondTheBlocksLimits) {
    const struct {
        const char* name;
        std::string text;
        std::string error_part;  // empty: the text fits
    } kCases[] = {
        // clang-format off
        {"9999 bytes fit", std::string(9998, 'a') + "\r", ""},
        {"10000 bytes do not", std::string(9999, 'a') + "\r", "10000 bytes long; a document holds at most 9999"},
        {"6999 body lines fit", Lines(6999), ""},
        {"7000 body lines do not", Lines(7000), "7000 body lines; a document holds at most 6999"},
        {"6998 ended lines and an unterminated one fit", Lines(6998) + "x", ""},
        {"6999 ended lines and an unterminated one do not", Lines(6999) + "x", "7000 body lines"},
        {"a header line is not a body line", "#\r" + Lines(6999), ""},
        {"an empty text", "", "the document is empty"},
        {"a header line without its CR", "pPrint me", "line 1 is a header line (it starts with 'p') but has no CR"},
        {"the marker in the text", "ab\rcdZZZZZ\r", "line 2, column 3: the text contains \"ZZZZZ\""},
        {"four Zs are text", "ZZZZ\rZZZZ", ""},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const std::string error = CheckDocumentText(c.text);
        // Searching for an empty string succeeds in whatever error there is, so a row that expects
        // no error has to compare the whole string.
        if (c.error_part.empty()) {
            EXPECT_EQ(error, "") << c.name;
        } else {
            EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
        }
    }
}

// `before` bytes, then the length byte, the marker and the rest of a block, then `after` bytes.
std::string FileWithBlock(size_t before, size_t after, char length_byte = 5) {
    // The marker ends up at offset `before` of the result. `before` must be at least -kStart, or
    // the unsigned subtraction below wraps round to a huge length.
    std::string block(size_t(block_layout::kSize), '\0');
    // kStart is negative, counted from the marker back to the block's first byte. With a lead of
    // 89 bytes the length byte goes to index 88 and the marker to 89 through 93.
    block[size_t(-block_layout::kStart - 1)] = length_byte;
    block.replace(size_t(-block_layout::kStart), 5, "ZZZZZ");
    // The block's own leading bytes count toward `before`.
    return std::string(before - size_t(-block_layout::kStart), 'x')
        .append(block)
        .append(after, 'y');
}

// Two blocks of 10100 bytes end to end put their markers at 89 and 10100 + 89 = 10189, the offsets
// the error names. A marker without the length byte 5 before it is not taken for a block at all,
// which is why stray Zs give "no document block" and not "not unique".
TEST(BindFindBlockTest, TheMarkerMustStandOnceWithTheWholeBlockAroundIt) {
    const size_t lead = size_t(-block_layout::kStart);
    const struct {
        const char* name;
        std::string file;
        size_t marker;
        std::string error_part;
    } kCases[] = {
        // clang-format off
        {"a block at the very start of the file", FileWithBlock(lead, 0), lead, ""},
        {"a block inside the file", FileWithBlock(lead + 1000, 500), lead + 1000, ""},
        {"no marker", std::string(20000, 'x'), 0, "not a selfdoc reader: no document block"},
        {"two markers", FileWithBlock(lead, 0) + FileWithBlock(lead, 0), 0, "not unique: it occurs 2 times, at offsets 89, 10189"},
        {"a sixth Z right after the marker belongs to the text", [] { std::string f = FileWithBlock(lead, 0); f[lead + 5] = 'Z'; return f; }(), lead, ""},
        {"no length byte before the marker", FileWithBlock(lead, 0, 'q'), 0, "not a selfdoc reader: no document block"},
        {"Zs in a file that is no reader are not counted", std::string("ZZZZZ ZZZZZ") + std::string(20000, 'x'), 0, "not a selfdoc reader: no document block"},
        {"cut off at the start", std::string("\x05ZZZZZ") + std::string(10100, ' '), 0, "does not fit in the file"},
        {"cut off at the end", FileWithBlock(lead, 0).substr(0, size_t(block_layout::kSize) - 1), 0, "at offset 89 does not fit in the file (10099 bytes)"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const BlockLocation location = FindBlock(c.file);
        // In rows that expect an error the marker column is only a filler; the offset is compared
        // when the block was found.
        if (c.error_part.empty()) {
            EXPECT_EQ(location.error, "") << c.name;
            EXPECT_EQ(location.marker, c.marker) << c.name;
        } else {
            EXPECT_NE(location.error.find(c.error_part), std::string::npos)
                << c.name << ": " << location.error;
        }
    }
}

TEST(BindFindBlockTest, WritingAnImageChangesOnlyTheBlocksBytes) {
    // The block fills bytes 300 to 10399 and 200 bytes follow it, so there is something on both
    // sides that must stay as it was.
    const std::string file = FileWithBlock(size_t(-block_layout::kStart) + 300, 200);
    const size_t marker = FindBlock(file).marker;
    BlockContents contents;
    contents.text = "text\r";
    contents.left_margin = 9;
    const BlockImage image = MakeBlockImage(contents);
    const std::string bound = WithBlockImage(file, marker, image);
    // This has to hold before the tails are compared, since substr throws when its start lies past
    // the end.
    ASSERT_EQ(bound.size(), file.size());
    EXPECT_EQ(bound.substr(0, 300), file.substr(0, 300));
    EXPECT_EQ(bound.substr(300 + size_t(block_layout::kSize)),
              file.substr(300 + size_t(block_layout::kSize)));
    EXPECT_EQ(BlockImageAt(bound, marker), image);
}

}  // namespace

}  // namespace selfdoc
