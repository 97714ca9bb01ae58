// The block as a web page reader holds it: found by its one marker, read back and rewritten in
// place with its layout, and refused when its text is not a whole block.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/test_text.h"
#include "tools/bind_block.h"
#include "tools/page_block.h"

namespace selfdoc {

namespace {

BlockImage SampleImage(const std::string& text) {
    BlockContents contents;
    contents.text = text;
    contents.left_margin = 3;
    contents.file_allowed = true;
    return MakeBlockImage(contents);
}

// A page as the build makes it: markup and script around the block's element.
std::string Page(const BlockImage& image, const std::string& script = "let x = 1;") {
    return std::string("<!DOCTYPE html><html><body>\n") + kPageBlockElement + PageBlockText(image) +
           "</script>\n<script>" + script + "</script></body></html>\n";
}

TEST(BindPageTest, ThePagesLanguageIsSetInItsHtmlElementAlone) {
    const std::string after =
        "<head></head><body><script>const s = '<html lang=\"fr\">';</script></body></html>\n";
    std::string page = "<!DOCTYPE html>\n<!--\nnotices\n-->\n<html lang=\"en\">\n" + after;
    ASSERT_TRUE(SetPageLanguage(page, "pt-BR"));
    EXPECT_EQ(page, "<!DOCTYPE html>\n<!--\nnotices\n-->\n<html lang=\"pt-BR\">\n" + after);
    ASSERT_TRUE(SetPageLanguage(page, "de"));
    EXPECT_NE(page.find("<html lang=\"de\">\n<head>"), std::string::npos);
    // Only a lang before the first script is the page's own.
    std::string without = "<html><script>x = '<html lang=\"en\">'</script></html>";
    EXPECT_FALSE(SetPageLanguage(without, "de"));
    EXPECT_EQ(without, "<html><script>x = '<html lang=\"en\">'</script></html>");
}

TEST(BindPageTest, TheBlockIsFoundReadAndRewrittenInPlace) {
    const BlockImage image =
        SampleImage("#Title\r" + Link("body \x01 with ", 12) + " every byte\r");
    const std::string page = Page(image);
    const BlockLocation location = FindBlock(page);
    ASSERT_EQ(location.error, "");
    EXPECT_EQ(page.compare(location.marker, 5, "ZZZZZ"), 0);
    EXPECT_EQ(BlockImageAt(page, location.marker), image);

    const BlockImage other = SampleImage(std::string(9999, '\xdb'));
    const std::string bound = WithBlockImage(page, location.marker, other);
    EXPECT_EQ(bound.size(), page.size());
    EXPECT_EQ(bound, Page(other));
    EXPECT_EQ(FindBlock(bound).marker, location.marker);
    EXPECT_EQ(BlockImageAt(bound, location.marker), other);
}

TEST(BindPageTest, EachFieldKeepsItsDistanceFromTheMarker) {
    BlockImage image = SampleImage("text\r");
    const std::string text = PageBlockText(image);
    ASSERT_EQ(text.size(), kPageBlockTextSize);
    const size_t marker = text.find("ZZZZZ");
    // Two digits a byte before the marker, the marker's five letters, two digits a byte after.
    EXPECT_EQ(marker, 2 * 89u);
    EXPECT_EQ(text.substr(marker - 2, 2), "05");                  // its length byte
    EXPECT_EQ(text.substr(marker + 5, 8), "74657874");            // "text"
    EXPECT_EQ(text.substr(marker + 5 + 2 * 10000, 6), "4f0f0e");  // the saved colours
}

// The page with its byte at `at` changed to `c`.
std::string WithByte(std::string page, size_t at, char c) {
    page[at] = c;
    return page;
}

// The page with `length` characters at `at` replaced by `text`.
std::string Spliced(const std::string& page, size_t at, size_t length, const std::string& text) {
    return page.substr(0, at) + text + page.substr(at + length);
}

TEST(BindPageTest, ADamagedOrDoubledBlockIsRefused) {
    const std::string page = Page(SampleImage("text\r"));
    const size_t marker = page.find("ZZZZZ");
    const struct {
        const char* what;
        std::string page;
        const char* error;
    } cases[] = {
        {"a byte that is no hex", WithByte(page, marker - 4, 'x'), "not a whole block"},
        {"a cut block", page.substr(0, marker + 100), "not a whole block"},
        {"the element's tag changed", WithByte(page, page.find("id=\"") + 4, 'X'),
         "no document block"},
        {"the marker in the script too", Page(SampleImage("text\r"), "'ZZZZZ'"), "not unique"},
        // The page reads the element's whole text as the block.
        {"one hex digit too many", Spliced(page, page.find("</script>"), 0, "0"),
         "not a whole block of two hex digits a byte that fills its element"},
        {"a byte too many", Spliced(page, page.find("</script>"), 0, "00"),
         "that fills its element"},
        {"a blank after the text", Spliced(page, page.find("</script>"), 0, " "),
         "that fills its element"},
        {"one digit too few", Spliced(page, page.find("</script>") - 1, 1, ""),
         "that fills its element"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(FindBlock(c.page).error.find(c.error), std::string::npos)
            << c.what << ": " << FindBlock(c.page).error;
    }
}

}  // namespace

}  // namespace selfdoc
