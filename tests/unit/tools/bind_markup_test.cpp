// The markup in an author's UTF-8 source as the bytes the block gets: emphasis codes, link
// markers with the line numbers the tool works out, anchors that take no room, literal braces.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_text.h"
#include "tools/bind_source.h"

namespace selfdoc {

namespace {

// Checks that the markup in a source turns into exactly the bytes the block stores. Each source
// goes through PrepareDocumentText, whose second argument chooses raw reading; the result is
// compared as text, and its problems as one string built here. That string starts with the error
// of the whole text and has one line for each diagnostic, so an empty string means that nothing
// was reported. The first test covers markup, and the other two cover raw texts, where marks stay
// plain characters and line ends are not changed.
std::string Messages(const PreparedText& prepared) {
    std::string all = prepared.error;
    for (const Diagnostic& d : prepared.diagnostics) all += FormatDiagnostic(d) + "\n";
    return all;
}

// Anchors take no room and are resolved to body line numbers, from which the header line is left
// out: in "#Title\n1{link end}\n{anchor end}last\n" the target is 2, and one more line above the
// anchor makes it 3. "{{" gives one brace, so "{{{{" gives two. In the emphasis row the literal is
// split after \x06 because the B that follows is a hex digit and would be read as part of the
// escape.
TEST(BindMarkupTest, MarksBecomeTheReadersCodes) {
    const struct {
        const char* name;
        std::string source, text;
    } kCases[] = {
        // clang-format off
        {"no markup", "Plain text\n", "Plain text\r"},
        {"emphasis: bold, underline, italic", "{b}B{/b} {u}U{/u} {i}I{/i}\n", "\x06" "B\x05 \x03U\x04 \x10I\x11\r"},
        {"blanks inside the braces", "{ b }x{/b }\n", "\x06x\x05\r"},
        {"{{ is a brace, and } alone is one", "a {{b} c} {{{{\n", "a {b} c} {{\r"},
        {"a link to a line number", "1{link 2}\nsecond\n", Link("1", 2) + "\rsecond\r"},
        {"leading zeros are dropped", "1{link 002}\nsecond\n", Link("1", 2) + "\rsecond\r"},
        {"a link to an anchor further down", "1{link end}\nmiddle\n{anchor end}last\n", Link("1", 3) + "\rmiddle\rlast\r"},
        {"a link to an anchor further up", "top{anchor top}\n2{link top}\n", "top\r" + Link("2", 1) + "\r"},
        {"body lines count after a header line", "#Title\n1{link end}\n{anchor end}last\n", "#Title\r" + Link("1", 2) + "\rlast\r"},
        {"a line added above the anchor moves the target", "#Title\n1{link end}\nnew\n{anchor end}last\n", "#Title\r" + Link("1", 3) + "\rnew\rlast\r"},
        {"several anchors on one line, and links to each", "{anchor a}x{anchor b}\n1{link a} 2{link b}\n", "x\r" + Link("1", 1) + Link(" 2", 1) + "\r"},
        {"emphasis between label and link", "1{b}{link 1}{/b}\n", Link("1\x06", 1) + "\x05\r"},
        {"anchor names with digits, '-', '_' and '.'", "{anchor a-1_b.c}x\n1{link a-1_b.c}\n", "x\r" + Link("1", 1) + "\r"},
        {"control characters typed as they are still work", Link("1", 2) + "\n\x03x\x04\n", Link("1", 2) + "\r\x03x\x04\r"},
        {"a CR LF source", "1{link b}\r\n{anchor b}b\r\n", Link("1", 2) + "\rb\r"},
        {"box drawing next to marks", "╔{b}═{/b}╗\n", "\xC9\x06\xCD\x05\xBB\r"},
        // clang-format on
    };
    for (const auto& c : kCases) {
        const PreparedText prepared = PrepareDocumentText(c.source, false, 0);
        // Checked apart from the text, so that a row whose bytes are right but which draws a
        // warning fails too.
        EXPECT_EQ(Messages(prepared), "") << c.name;
        EXPECT_EQ(prepared.text, c.text) << c.name;
    }
}

// The source already ends in CR, so no line-end warning is due. The note keeps its UTF-8 bytes,
// and the result equals the source byte for byte.
TEST(BindMarkupTest, RawTakesMarksAndSymbolsAsText) {
    const std::string source = "{b}♪{link x}\r";
    const PreparedText prepared = PrepareDocumentText(source, true, 0);
    EXPECT_EQ(Messages(prepared), "");
    EXPECT_EQ(prepared.text, source);
}

TEST(BindMarkupTest, RawWithLineFeedsButNoCrIsWarnedAbout) {
    // The place is that of the first LF: "one" fills columns 1 to 3, so it stands in column 4.
    EXPECT_EQ(Messages(PrepareDocumentText("one\ntwo\n", true, 0)),
              "line 1, column 4: warning: the raw text has line feeds but no CR: the reader ends "
              "lines at CR only, so this is one body line; bind it without --raw, or end its "
              "lines with CR\n");
    // Each LF of a CR LF is a glyph at the start of the next line.
    EXPECT_EQ(Messages(PrepareDocumentText("one\r\ntwo\r\n", true, 0)),
              "line 2, column 1: warning: the raw text has CR LF line ends: the reader ends lines "
              "at the CR and shows each LF as ◙ at the start of the next line; bind it without "
              "--raw, which makes every line end one CR\n");
    EXPECT_EQ(Messages(PrepareDocumentText("one\rtwo\r\nthree\r", true, 0))
                  .rfind("line 3, column 1: warning: the raw text has CR LF line ends", 0),
              0u)
        << "placed at the first";
    // With CR line ends alone a raw text draws no warning.
    EXPECT_EQ(Messages(PrepareDocumentText("one\rtwo\r", true, 0)), "");
}

}  // namespace

}  // namespace selfdoc
