// A bound text written back as an editable UTF-8 source, and bound again to the same bytes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_text.h"
#include "tools/bind_extract.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// Codes that act on the text, such as 3 to 6, 16, 17 and the tab, stay control characters, while
// bytes like 1, 20 and 127 turn into their glyphs. Only an opening brace is doubled; a closing one
// stays single, so "{b} }" becomes "{{b} }".
TEST(BindExtractTest, TheTextAsASourceToEdit) {
    // Literals such as "\x06" "b" are split on purpose. The letter b is a hex digit, so "\x06b"
    // would be read as the single character 0x6B, a k.
    const struct {
        const char* name;
        std::string text, source;
    } kCases[] = {
        // clang-format off
        {"CR line ends become LF", "a\rb\r", "a\nb\n"},
        {"glyphs as UTF-8", "\xC9\xCD\xBB caf\x82\r", "╔═╗ café\n"},
        {"codes as control characters", Link("1", 12) + " \x03u\x04 \x06" "b\x05 \x10i\x11\tx\r", Link("1", 12) + " \x03u\x04 \x06" "b\x05 \x10i\x11\tx\n"},
        {"other low bytes and 127 as their glyphs", "\x01\x14\x15\x1A\x7F\r", "☺¶§→⌂\n"},
        {"a brace doubled, so that it stays a brace", "{b} }\r", "{{b} }\n"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const EditableSource source = TextAsSource(c.text);
        EXPECT_EQ(source.error, "") << c.name;
        EXPECT_EQ(source.warning, "") << c.name;
        EXPECT_EQ(source.utf8, c.source) << c.name;
    }
}

// The two editable forms: control characters (--utf8) and the markup (--markup).
using SourceWriter = EditableSource (*)(std::string_view);
// Both writers share one signature, so a table row or a loop can choose between them, and
// comparing the pointer tells which form is in use.
constexpr SourceWriter kControls = TextAsSource;
constexpr SourceWriter kMarkup = TextAsMarkup;

TEST(BindExtractTest, WhatNoSourceCanCarryIsSaid) {
    const struct {
        const char* name;
        SourceWriter write;
        std::string text;
        std::string error, warning;
    } kCases[] = {
        // clang-format off
        {"byte 0", kControls, std::string("ab\rc\0d\r", 7), "line 2, column 2: byte 0 has no UTF-8 form that binds back to it", ""},
        {"byte 10", kControls, "x\n\r", "line 1, column 2: byte 10 has no UTF-8 form", ""},
        {"no CR at the end", kControls, "last", "", "the text does not end with a line end; binding it again adds one"},
        {"byte 10 in the markup", kMarkup, "ab\rx\n\r", "line 2, column 2: byte 10 has no UTF-8 form", ""},
        {"no CR at the end of the markup", kMarkup, "last", "", "the text does not end with a line end; binding it again adds one"},
        {"a link to a line outside the body", kMarkup, Link("1", 7) + "\r", "",
         "binding this source again fails: line 1, column 2: this link leads to line 7, but the "
         "body has lines 1..1"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const EditableSource source = c.write(c.text);
        // The expected error is a prefix of the real one. An empty prefix matches everything, so
        // the next check is needed to catch an error in a row that expects none.
        EXPECT_EQ(source.error.rfind(c.error, 0), 0u) << c.name << ": " << source.error;
        EXPECT_EQ(source.error.empty(), c.error.empty()) << c.name;
        EXPECT_EQ(source.warning, c.warning) << c.name;
        if (!c.error.empty()) {
            EXPECT_EQ(source.utf8, "") << c.name;
        }
    }
}

TEST(BindExtractTest, BindingTheSourceAgainGivesTheSameText) {
    // The label holds a style code before its digit, so the round trip also covers a code inside a
    // link.
    const std::string kBoldLink = Link(std::string("\x06") + "4", 1);
    // Every byte but 0, 10 and 13, in lines, around a link so that marker 15 has its digits.
    std::string every_byte;
    // The counter is an int because a char could not count to 256 and end the loop. A CR after
    // each multiple of 16 breaks the bytes into short lines, the first holding 1 to 16 without the
    // three that are skipped.
    for (int b = 1; b < 256; ++b) {
        if (b == 10 || b == 13 || b == 15) continue;
        every_byte += char(b);
        if (b % 16 == 0) every_byte += '\r';
    }
    every_byte += kCR + Link("1", 1) + kCR;
    const struct {
        const char* name;
        std::string text;
    } kCases[] = {
        // clang-format off
        {"a marked-up source, bound", PrepareDocumentText("fTitle {{x}\n1{link b} {b}x{/b}\n{anchor b}╔═╗\tend\n", false, 0) .text},
        {"every byte a source can carry", every_byte},
        {"links everywhere, some with zeros", Link("1", 4) + Link(" 2", "004") + "\r{\r" + Link("3", 2) + "x\r" + kBoldLink + "\x05\r"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        // The first text is the result of a bind made while the table is built. If that gave
        // nothing, the round trip would prove nothing.
        ASSERT_FALSE(c.text.empty()) << c.name;
        for (const SourceWriter write : {kControls, kMarkup}) {
            const char* form = write == kMarkup ? " (markup)" : " (control characters)";
            const EditableSource source = write(c.text);
            // This stops the test, since binding an empty source would only add failures that hide
            // the real one.
            ASSERT_EQ(source.error, "") << c.name << form;
            EXPECT_EQ(source.warning, "") << c.name << form;
            const PreparedText again = PrepareDocumentText(source.utf8, false, 0);
            EXPECT_EQ(again.error, "") << c.name << form;
            EXPECT_FALSE(HasErrors(again.diagnostics)) << c.name << form;
            EXPECT_EQ(again.text, c.text) << c.name << form << "\n" << source.utf8;
        }
    }
}

TEST(BindExtractTest, TheTextAsASourceInTheMarkup) {
    const struct {
        const char* name;
        std::string text, source;
    } kCases[] = {
        // clang-format off
        {"emphasis codes as marks", "\x06" "b\x05 \x03u\x04 \x10i\x11\r", "{b}b{/b} {u}u{/u} {i}i{/i}\n"},
        {"a link, and an anchor at the start of the line it leads to", Link("1", 3) + " go\rtwo\rthree\r", "1{link line3} go\ntwo\n{anchor line3}three\n"},
        {"two links to one line, one anchor", Link("1", 1) + Link(" 2", 1) + "\r", "{anchor line1}1{link line1} 2{link line1}\n"},
        {"body lines count after the header line", "#Title\r" + Link("1", 2) + "\rend\r", "#Title\n1{link line2}\n{anchor line2}end\n"},
        {"the header line as it is, its codes as control characters", "fA {b}\x06\x0F" "1\rx\r", "fA {{b}\x06\x0F" "1\nx\n"},
        {"a brace doubled", "{x}\r", "{{x}\n"},
        {"glyphs, tabs and the other low bytes as they are", "\xC9\xCD\tcaf\x82 \x01\x7F\r", "╔═\tcafé ☺⌂\n"},
        {"leading zeros keep the link as it is", Link("1", "01") + "\r", Link("1", "01") + "\n"},
        {"style codes between the marker and its digits too", Link("1", "\x06" "1") + "\x05\r", Link("1", "") + "{b}1{/b}\n"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const EditableSource source = TextAsMarkup(c.text);
        EXPECT_EQ(source.error, "") << c.name;
        EXPECT_EQ(source.utf8, c.source) << c.name;
    }
}

}  // namespace

}  // namespace selfdoc
