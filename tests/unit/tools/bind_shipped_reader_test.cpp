// The reader as the build ships it: the block that selfdoc-bind finds and rewrites must stand in
// the executable file byte for byte as laid out, with the shipped values.
#include <gtest/gtest.h>

#include <string>

#include "document/document_block.h"
#include "format/text_encoding.h"
#include "tests/unit/bind_fixture.h"

namespace selfdoc {

namespace {

// Reads the built reader's file once per test and compares the block in it with the values it has
// to ship with. SetUp finds the single marker and makes sure that the whole block lies inside the
// file; the helpers then address each byte by its distance from that marker. The tests go through
// the flags and colours, the character sets, the end of the text and the blanks behind it, and
// finally the text itself against the shipped document.
class BindShippedReaderTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use `file` and
    // `marker` without checking them.
    void SetUp() override {
        file = ReadBytes(SELFDOC_READER_PATH);
        ASSERT_FALSE(file.empty()) << SELFDOC_READER_PATH;
        const std::vector<size_t> markers = MarkerOffsetsIn(file);
        ASSERT_EQ(markers.size(), 1u) << "the marker must stand in the reader exactly once";
        marker = markers[0];
        ASSERT_GE(marker, size_t(-block_layout::kStart));
        // kStart is negative, so the sum is the offset just past the block's end.
        ASSERT_LE(marker + size_t(block_layout::kSize + block_layout::kStart), file.size());
    }
    uint8_t At(long offset) const { return ByteFromMarker(file, marker, offset); }
    // A set holds one bit per character, lowest bit first: '0' is 48, so it is bit 0 of byte 6.
    bool InSet(long set_offset, int c) const { return (At(set_offset + c / 8) >> (c % 8)) & 1; }
    unsigned StoredDocLength() const {
        return At(block_layout::kDocLength) | (At(block_layout::kDocLength + 1) << 8);
    }

    std::string file;
    size_t marker = 0;
};

TEST_F(BindShippedReaderTest, FlagsMarginColoursAndUnusedBytesHaveTheirShippedValues) {
    const struct {
        const char* name;
        long offset;
        uint8_t value;
    } kCases[] = {
        {"PrintAllowed", -89, 0},     {"FileAllowed", -88, 0},         {"OutputError", -87, 0},
        {"EpsonCodes", -86, 1},       {"StyleToFile", -85, 1},         {"unused -84", -84, 0},
        {"PickCount", -83, 0},        {"ScreenOnly", -82, 0},          {"unused -5", -5, 0},
        {"LeftMargin", -4, 0},        {"marker length", -1, 5},        {"status colour", 10005, 79},
        {"normal colour", 10006, 15}, {"highlight colour", 10007, 14}, {"unused 10008", 10008, 0},
        {"unused 10009", 10009, 0},   {"unused 10010", 10010, 0},
    };
    // Compared as int, because a uint8_t would be printed as a character.
    for (const auto& c : kCases)
        EXPECT_EQ(int(At(c.offset)), int(c.value)) << c.name << " at offset " << c.offset;
}

TEST_F(BindShippedReaderTest, CharacterSetsHoldTheirShippedMembers) {
    // The sets adjoin: 32 bytes from -81, 32 from -49, then 12 from -17 for the 96 characters 32
    // to 127, which ends just before the unused byte at -5.
    const long kStyleCodes = -81, kDigits = -49, kPrintableChars = -17;
    for (int c = 0; c < 256; ++c) {
        const bool style = c == 3 || c == 4 || c == 5 || c == 6 || c == 16 || c == 17;
        EXPECT_EQ(InSet(kStyleCodes, c), style) << "StyleCodes, character " << c;
        EXPECT_EQ(InSet(kDigits, c), c >= '0' && c <= '9') << "Digits, character " << c;
    }
    // PrintableChars covers characters 32..127 only, with character 32 as bit 0 of its first byte.
    for (int c = 32; c < 128; ++c)
        EXPECT_EQ(InSet(kPrintableChars, c - 32), c <= 125) << "PrintableChars, character " << c;
}

TEST_F(BindShippedReaderTest, TheTextEndsWithACarriageReturnAndOnlyBlanksFollowIt) {
    const unsigned doc_length = StoredDocLength();
    // DocLength is the text's length plus one, so 2 means a single byte, and the offset of the
    // last byte below needs at least that.
    ASSERT_GE(doc_length, 2u);
    ASSERT_LE(doc_length, unsigned(kTextAreaSize));
    EXPECT_EQ(At(block_layout::kTextArea + long(doc_length) - 2), kCarriageReturn)
        << "the last byte of the text";
    // Text positions count from 1, and doc_length is the first one behind the text. ASSERT stops
    // at the first wrong byte instead of reporting thousands.
    for (long p = doc_length; p <= kTextAreaSize; ++p) {
        ASSERT_EQ(At(block_layout::kTextArea + p - 1), ' ') << "text position " << p;
    }
}

TEST_F(BindShippedReaderTest, TheTextIsTheShippedDocumentAsTheToolConvertsIt) {
    const EncodingResult encoded = EncodeDocumentText(ReadBytes(SHIPPED_DOCUMENT_PATH));
    ASSERT_EQ(encoded.error, "");
    const unsigned doc_length = StoredDocLength();
    EXPECT_EQ(doc_length, encoded.bytes.size() + 1);
    EXPECT_EQ(file.substr(marker + size_t(block_layout::kTextArea), doc_length - 1), encoded.bytes);
}

}  // namespace

}  // namespace selfdoc
