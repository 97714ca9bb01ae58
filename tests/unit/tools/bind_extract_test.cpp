// A bound text written back as an editable UTF-8 source, and bound again to the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_text.h"
#include "tools/bind_extract.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// Takes a bound text through TextAsSource and checks the UTF-8 source, the error and the warning
// that come out. A text goes in as code page 437 bytes with CR line ends; the source has LF line
// ends and the glyphs as ordinary characters. A byte that cannot be written that way gives an
// error naming its line and column, while a missing last line end only draws a warning. The last
// test closes the circle: PrepareDocumentText reads the source and has to give the first bytes
// again.
TEST(BindExtractTest, TheTextAsASourceToEdit) {
    const struct {
        const char* name;
        std::string text, source;
    } kCases[] = {
        {"CR line ends become LF", "a\rb\r", "a\nb\n"},
        {"glyphs as UTF-8", "\xC9\xCD\xBB caf\x82\r", "╔═╗ café\n"},
        {"codes as control characters",
         Link("1", 12) + " \x03u\x04 \x06"
                         "b\x05 \x10i\x11\tx\r",
         Link("1", 12) + " \x03u\x04 \x06"
                         "b\x05 \x10i\x11\tx\n"},
        {"other low bytes and 127 as their glyphs", "\x01\x14\x15\x1A\x7F\r", "☺¶§→⌂\n"},
        {"a brace doubled, so that it stays a brace", "{b} }\r", "{{b} }\n"},
    };
    for (const auto& c : kCases) {
        const EditableSource source = TextAsSource(c.text);
        EXPECT_EQ(source.error, "") << c.name;
        EXPECT_EQ(source.warning, "") << c.name;
        EXPECT_EQ(source.utf8, c.source) << c.name;
    }
}

TEST(BindExtractTest, WhatNoSourceCanCarryIsSaid) {
    const struct {
        const char* name;
        std::string text;
        std::string error, warning;
    } kCases[] = {
        {"byte 0", std::string("ab\rc\0d\r", 7),
         "line 2, column 2: byte 0 has no UTF-8 form that binds back to it", ""},
        {"byte 10", "x\n\r", "line 1, column 2: byte 10 has no UTF-8 form", ""},
        {"no CR at the end", "last", "",
         "the text does not end with a line end; binding it again adds one"},
    };
    for (const auto& c : kCases) {
        const EditableSource source = TextAsSource(c.text);
        EXPECT_EQ(source.error.rfind(c.error, 0), 0u) << c.name << ": " << source.error;
        // An empty c.error is a prefix of every message, so the check above cannot tell that no
        // error came; this one can.
        EXPECT_EQ(source.error.empty(), c.error.empty()) << c.name;
        EXPECT_EQ(source.warning, c.warning) << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(source.utf8, "") << c.name;
        }
    }
}

TEST(BindExtractTest, BindingTheSourceAgainGivesTheSameText) {
    // Every byte but 0, 10 and 13, in lines, around a link so that marker 15 has its digits.
    std::string every_byte;
    for (int b = 1; b < 256; ++b) {
        if (b == 10 || b == 13 || b == 15) continue;
        every_byte += char(b);
        if (b % 16 == 0) every_byte += '\r';
    }
    // The last run, 241 to 255, gets its CR here, since the loop ends lines only after multiples
    // of 16.
    every_byte += kCR + Link("1", 1) + kCR;
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        {"a marked-up source, bound",
         PrepareDocumentText("fTitle {{x}\n1{link b} {b}x{/b}\n{anchor b}╔═╗\tend\n", false, 0)
             .text},
        {"every byte a source can carry", every_byte},
    };
    for (const auto& c : kCases) {
        // The first text comes from PrepareDocumentText itself; were it empty, the round trip
        // would compare nothing with nothing.
        ASSERT_FALSE(c.text.empty()) << c.name;
        const EditableSource source = TextAsSource(c.text);
        ASSERT_EQ(source.error, "") << c.name;
        const PreparedText again = PrepareDocumentText(source.utf8, false, 0);
        EXPECT_EQ(again.error, "") << c.name;
        EXPECT_FALSE(HasErrors(again.diagnostics)) << c.name;
        EXPECT_EQ(again.text, c.text) << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
