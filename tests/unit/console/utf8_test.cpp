/*
 * Feeds fixed byte strings to the UTF-8 reader and compares the step it returns, then sends
 * characters through the writer and back through the reader. A step carries a kind, the number of
 * bytes it covers and, for a character, its value. Whether bytes decode and whether they are well
 * formed are judged separately.
 */
#include "console/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace selfdoc {
namespace {

TEST(Utf8Test, EachStepSaysWhatItFoundAndHowManyBytesItCovers) {
    using K = Utf8Step::Kind;
    const struct {
        const char* what;
        // A hex escape takes in every hex digit that follows it, so a plain letter right after one
        // must not be a to f; z and x end it.
        std::string bytes;
        K kind;
        // A broken sequence covers only the bytes before the one that broke it: E2 95 E2 gives 2,
        // so the second E2 is left to be read as a lead byte.
        size_t length;
        char32_t ch;  // checked for characters only
        // An overlong form still decodes: E0 81 81 gives 1 * 64 + 1 = 65, 'A', but must not count
        // as well formed.
        bool well_formed;
    } cases[] = {
        // clang-format off
        {"ASCII",                         "a",                K::Character,  1, U'a',        true},
        {"two bytes",                     "\xc3\xa9z",        K::Character,  2, U'\u00e9',   true},
        {"three bytes",                   "\xe2\x95\x90",     K::Character,  3, U'\u2550',   true},
        {"four bytes",                    "\xf0\x9f\x98\x80", K::Character,  4, U'\U0001F600', true},
        {"the last character",            "\xf4\x8f\xbf\xbf", K::Character,  4, 0x10FFFF,    true},
        {"an overlong form",              "\xe0\x81\x81",     K::Character,  3, U'A',        false},
        {"a surrogate",                   "\xed\xa0\x80",     K::Character,  3, 0xD800,      false},
        {"past the last character",       "\xf4\x90\x80\x80", K::Character,  4, 0x110000,    false},
        {"cut after the lead byte",       "\xe2",             K::Unfinished, 1, 0,           false},
        {"cut after a continuation byte", "\xf0\x9f\x98",     K::Unfinished, 3, 0,           false},
        {"broken by ASCII",               "\xc3x",            K::Broken,     1, 0,           false},
        {"broken after a continuation",   "\xe2\x95\xe2",     K::Broken,     2, 0,           false},
        {"a continuation byte alone",     "\x80\x80",         K::Stray,      1, 0,           false},
        {"C0, an overlong lead",          "\xc0\x80",         K::Stray,      1, 0,           false},
        {"C1, an overlong lead",          "\xc1\xbf",         K::Stray,      1, 0,           false},
        {"F5, past the last lead",        "\xf5\x80\x80\x80", K::Stray,      1, 0,           false},
        {"FF",                            "\xff",             K::Stray,      1, 0,           false},
        // clang-format on
    };
    for (const auto& c : cases) {
        const Utf8Step step = ReadUtf8(c.bytes);
        EXPECT_EQ(step.kind, c.kind) << c.what;
        EXPECT_EQ(step.length, c.length) << c.what;
        if (c.kind == K::Character) {
            EXPECT_EQ(step.ch, c.ch) << c.what;
        }
        EXPECT_EQ(step.WellFormed(), c.well_formed) << c.what;
    }
}

TEST(Utf8Test, WhatIsWrittenReadsBackAsTheSameCharacter) {
    // The values stand on both sides of each change of length: 7F and 80, 7FF and 800, FFFF and
    // 10000.
    for (const char32_t ch : {U'\0', U'a', U'\x7f', U'\x80', U'\u00e9', U'\u07ff', U'\u0800',
                              U'\u2550', U'\uffff', U'\U00010000', U'\U0010FFFF'}) {
        std::string bytes;
        AppendUtf8(bytes, ch);
        ASSERT_EQ(bytes.size(), Utf8Length(ch)) << unsigned(ch);
        const Utf8Step step = ReadUtf8(bytes);
        EXPECT_TRUE(step.WellFormed()) << unsigned(ch);
        EXPECT_EQ(step.length, bytes.size()) << unsigned(ch);
        EXPECT_EQ(step.ch, ch) << unsigned(ch);
    }
}

}  // namespace
}  // namespace selfdoc
