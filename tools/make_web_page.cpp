// Build step: puts the web page reader together from the page's template, the compiled program
// (one script with its WebAssembly inline), the shipped document's UTF-8 source and the page's
// licence text:
//   make_web_page TEMPLATE.html PROGRAM.js DOCUMENT.txt LICENCE.txt OUTPUT.html
// The template's @SELFDOC_BLOCK@ becomes the block's text, @SELFDOC_GLYPHS@ the code page 437
// glyphs as a script array, @SELFDOC_READER_KEYS@ the keys the page takes from the browser,
// @SELFDOC_PROGRAM@ the program, @SELFDOC_LICENCE_COMMENT@ the licence text as it stands in a
// comment and @SELFDOC_LICENCE_TEXT@ as the text of an element. The page must hold the block
// marker once, so that selfdoc-bind finds the block.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "hosts/web/browser_keys.h"
#include "format/block_image.h"
#include "format/text_encoding.h"
#include "tools/page_block.h"

using namespace selfdoc;

namespace {

bool ReadWhole(const char* path, std::string& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream content;
    content << in.rdbuf();
    bytes = content.str();
    return true;
}

// The glyph of every byte as a script string, each character escaped.
std::string GlyphArray() {
    std::ostringstream out;
    out << "[";
    for (int byte = 0; byte < 256; ++byte) {
        char escaped[16];
        std::snprintf(escaped, sizeof escaped, "\"\\u%04x\"",
                      unsigned(Cp437ToUnicode(uint8_t(byte))));
        out << (byte == 0 ? "" : ",") << escaped;
    }
    out << "]";
    return out.str();
}

// Replaces the one placeholder; false when the template has it not exactly once.
bool Fill(std::string& page, const std::string& placeholder, const std::string& value) {
    const size_t at = page.find(placeholder);
    if (at == std::string::npos || page.find(placeholder, at + 1) != std::string::npos)
        return false;
    page.replace(at, placeholder.size(), value);
    return true;
}

// Text as an element's content: the characters that markup gives a meaning escaped.
std::string EscapedHtml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

int Fail(const std::string& message) {
    std::cerr << "make_web_page: " << message << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: make_web_page TEMPLATE.html PROGRAM.js DOCUMENT.txt LICENCE.txt "
                     "OUTPUT.html\n";
        return 2;
    }
    const char* output = argv[5];
    std::string page, program, source, licence;
    if (!ReadWhole(argv[1], page)) return Fail(std::string("cannot read ") + argv[1]);
    if (!ReadWhole(argv[2], program)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadWhole(argv[3], source)) return Fail(std::string("cannot read ") + argv[3]);
    if (!ReadWhole(argv[4], licence)) return Fail(std::string("cannot read ") + argv[4]);
    // A comment ends at the first "-->" (or "--!>") in it.
    if (licence.find("-->") != std::string::npos || licence.find("--!>") != std::string::npos)
        return Fail(std::string(argv[4]) + " holds the end of a comment");
    if (licence.find(block_layout::kMarker) != std::string::npos)
        return Fail(std::string(argv[4]) + " holds the block marker");

    EncodingResult encoded = EncodeDocumentText(source);
    if (!encoded.error.empty()) return Fail(std::string(argv[3]) + ": " + encoded.error);
    if (encoded.bytes.size() > kTextAreaSize - 1)
        return Fail(std::string(argv[3]) + ": text longer than 9999 bytes");
    BlockContents contents;
    contents.text = encoded.bytes;

    // The program goes in last, so that nothing in it is taken for a placeholder.
    if (program.find("</script") != std::string::npos)
        return Fail("the program's script holds \"</script\", which would end it early");
    if (program.find(block_layout::kMarker) != std::string::npos)
        return Fail("the program's script holds the block marker");
    if (!Fill(page, "@SELFDOC_BLOCK@", PageBlockText(MakeBlockImage(contents))) ||
        !Fill(page, "@SELFDOC_GLYPHS@", GlyphArray()) ||
        !Fill(page, "@SELFDOC_LICENCE_COMMENT@", licence) ||
        !Fill(page, "@SELFDOC_LICENCE_TEXT@", EscapedHtml(licence)) ||
        !Fill(page, "@SELFDOC_READER_KEYS@", ReaderKeysScriptArray()) ||
        !Fill(page, "@SELFDOC_PROGRAM@", program))
        return Fail(std::string(argv[1]) + ": a placeholder is missing or repeated");
    const size_t marker = page.find(block_layout::kMarker);
    if (page.find(block_layout::kMarker, marker + 1) != std::string::npos)
        return Fail("the page holds the block marker more than once");

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << page;
    if (!out.flush()) return Fail(std::string("cannot write ") + output);
    return 0;
}
