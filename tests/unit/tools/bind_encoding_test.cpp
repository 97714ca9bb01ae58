// The author's UTF-8 text as the document bytes that selfdoc-bind and the build store.
#include <gtest/gtest.h>

#include <string>

#include "format/text_encoding.h"

namespace selfdoc {

namespace {

// A CR LF pair counts as one line end, while an LF or CR on its own counts as one each. In
// "a\r\n\nb\r\rc\n" the pair and the LF after it give two CRs, and the two CRs after b stay two.
// Text with no line end at its close gets one CR, but empty input stays empty.
TEST(BindEncodingTest, LineEndsBecomeOneCarriageReturnEach) {
    const struct {
        const char* name;
        std::string utf8, bytes;
    } kCases[] = {
        {"LF", "a\nb\n", "a\rb\r"},
        {"CR LF", "a\r\nb\r\n", "a\rb\r"},
        {"lone CR", "a\rb\r", "a\rb\r"},
        {"LF CR is two line ends", "a\n\rb", "a\r\rb\r"},
        {"mixed, with empty lines", "a\r\n\nb\r\rc\n", "a\r\rb\r\rc\r"},
        {"a last line without a line end gets a CR", "a\nlast", "a\rlast\r"},
        {"a single character", "x", "x\r"},
        {"only a line end", "\n", "\r"},
        {"nothing stays nothing", "", ""},
        {"a byte-order mark at the start is dropped", "\xEF\xBB\xBFhi\n", "hi\r"},
    };
    for (const auto& c : kCases) {
        const EncodingResult result = EncodeDocumentText(c.utf8);
        EXPECT_EQ(result.error, "") << c.name;
        EXPECT_EQ(result.bytes, c.bytes) << c.name;
    }
}

// None of these inputs has a line end, so each expected string closes with the CR that the encoder
// adds. The mapping is not one to one: the house glyph and DEL both become byte 127, so the bytes
// alone cannot tell which of them the author typed.
TEST(BindEncodingTest, CharactersBecomeTheirCodePage437Bytes) {
    const struct {
        const char* name;
        std::string utf8, bytes;
    } kCases[] = {
        {"box drawing", "┌─┐│└┘╔═╗", "\xDA\xC4\xBF\xB3\xC0\xD9\xC9\xCD\xBB\r"},
        {"accented letters", "café Müller ñ", "caf\x82 M\x81ller \xA4\r"},
        {"blocks and shades", "█░▒▓", "\xDB\xB0\xB1\xB2\r"},
        {"the glyph of 1", "☺", "\x01\r"},
        {"the glyph of 15", "☼", "\x0F\r"},
        {"the house glyph and DEL are 127", "⌂\x7F", "\x7F\x7F\r"},
        {"no-break space", "\u00A0", "\xFF\r"},
    };
    for (const auto& c : kCases) {
        const EncodingResult result = EncodeDocumentText(c.utf8);
        EXPECT_EQ(result.error, "") << c.name;
        EXPECT_EQ(result.bytes, c.bytes) << c.name;
    }
}

// Each character stands between two letters, so the result shows that it is neither dropped nor
// moved. The glyph ☺ and the raw character 1 thus end up as the same byte.
TEST(BindEncodingTest, ControlCharactersOtherThanLineEndsPassThrough) {
    for (int c = 1; c <= 31; ++c) {
        // An LF would come back as CR and break the expectation that the text is unchanged apart
        // from its closing CR. The line-end cases above cover both characters.
        if (c == '\n' || c == '\r') continue;
        std::string text = "a";
        text += char(c);
        text += 'b';
        const EncodingResult result = EncodeDocumentText(text);
        EXPECT_EQ(result.error, "") << "control character " << c;
        EXPECT_EQ(result.bytes, text + "\r") << "control character " << c;
    }
}

TEST(BindEncodingTest, AProblemNamesItsLineAndColumnAndGivesNoBytes) {
    const struct {
        const char* name;
        std::string utf8, error;
    } kCases[] = {
        // clang-format off
        {"euro sign", "abc\ndé€f\n", "line 2, column 3: character U+20AC is not in code page 437"},
        {"CJK after CR LF lines", "a\r\nb\r\nxy中", "line 3, column 3: character U+4E2D is not in code page 437"},
        {"a character outside the basic plane", "😀", "line 1, column 1: character U+1F600 is not in code page 437"},
        {"a symbol that would be a line end", "ok\na\u266A",
         "line 2, column 2: character U+266A would become byte 13, which the reader takes as a "
         "line end"},
        {"a stray continuation byte", "ok\n\x80", "line 2, column 1: not valid UTF-8"},
        {"an invalid lead byte", "ab\xFF", "line 1, column 3: not valid UTF-8"},
        {"an overlong encoding", "\xC0\xAF", "line 1, column 1: not valid UTF-8"},
        {"an encoded surrogate", "x\xED\xA0\x80", "line 1, column 2: not valid UTF-8"},
        {"a sequence cut off at the end", "x\n\n\xE2\x94", "line 3, column 1: not valid UTF-8"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const EncodingResult result = EncodeDocumentText(c.utf8);
        EXPECT_EQ(result.error, c.error) << c.name;
        // One bad character voids the whole result, including the lines before it that could be
        // encoded.
        EXPECT_EQ(result.bytes, "") << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
