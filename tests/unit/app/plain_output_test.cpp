/*
 * Loads small documents into the document block, one at a time, and compares the whole of
 * PlainBodyText's result with the UTF-8 text expected. PlainBodyText takes no argument and reads
 * what is loaded, so the Load must come before the call.
 */
#include <gtest/gtest.h>

#include "app/plain_output.h"
#include "tests/unit/reader_fixture.h"

namespace selfdoc {

namespace {

TEST(PlainOutputTest, BodyAsUtf8WithoutStylesOrLinkTargets) {
    const struct {
        const char* name;
        std::string text;
        std::string plain;
    } kCases[] = {
        // clang-format off
        {"lines end in LF", "one\rtwo\r", "one\ntwo\n"},
        {"the header line is not body", "#Title\rbody\r", "body\n"},
        {"tabs are eight blanks", "a\tb\r", "a        b\n"},
        {"style codes and hidden targets are left out", "see \x03" + Link("2\x04", 40) + " now\r", "see 2 now\n"},
        {"code page 437 becomes UTF-8", "\xC9\xCD\xBB \x82\r", "╔═╗ é\n"},
        {"control characters show as their glyphs", "\x01\x07\r", "☺•\n"},
        {"an unterminated last line ends with a line end", "last", "last\n"},
        {"a long line is not cut", std::string(100, 'x') + "\r", std::string(100, 'x') + "\n"},
        {"an empty document", "", ""},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // A swap made anew for each case, so that no case reads the document an earlier one
        // loaded.
        BlockSwap block;
        block.Load(c.text);
        EXPECT_EQ(PlainBodyText(), c.plain) << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
