// Build step: puts the web page reader together from the page's template, the compiled program
// (its script and its WebAssembly, gzip-compressed), the shipped document's UTF-8 source and the
// page's licence text:
//   make_web_page TEMPLATE.html PROGRAM.js PROGRAM.wasm.gz DOCUMENT.txt LICENCE.txt OUTPUT.html
// The template's @SELFDOC_BLOCK@ becomes the block's text, @SELFDOC_GLYPHS@ the code page 437
// glyphs as a script array, @SELFDOC_PALETTE@ the PC's 16 colours as one of CSS colours,
// @SELFDOC_READER_KEYS@ the keys the page takes from the browser,
// @SELFDOC_WASM@ the compressed WebAssembly in base64 (the page inflates it with the browser's
// own gzip decoder: a third of the size of the plain code in base64), @SELFDOC_PROGRAM@ the
// script, @SELFDOC_LICENCE_COMMENT@ the licence text as it stands in a comment and
// @SELFDOC_LICENCE_TEXT@ as the text of an element. The page must hold the block marker once,
// so that selfdoc-bind finds the block.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "console/pc_palette.h"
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

// The glyphs of the 256 bytes in their order, as a script array made from one string of them:
// each character as itself in UTF-8 (a third of the size of an escape each), but for those a
// script string cannot hold as they are and "<", so that nothing in it can end the script.
std::string GlyphArray() {
    std::string glyphs;
    for (int byte = 0; byte < 256; ++byte) {
        const char32_t ch = Cp437ToUnicode(uint8_t(byte));
        if (ch < 0x20 || ch == '"' || ch == '\\' || ch == '<' || ch == 0x2028 || ch == 0x2029) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(ch));
            glyphs += escaped;
        } else {
            AppendUtf8(glyphs, ch);
        }
    }
    return "Array.from(\"" + glyphs + "\")";
}

// The PC's colours as a script array of CSS colours ("#rrggbb"), entry n PC colour n.
std::string PaletteArray() {
    std::string array = "[";
    for (const uint32_t rgb : kPcPalette) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "%s\"#%06x\"", array.size() > 1 ? ", " : "",
                      unsigned(rgb));
        array += colour;
    }
    return array + "]";
}

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t left = bytes.size() - at;
        uint32_t group = uint32_t(uint8_t(bytes[at])) << 16;
        if (left > 1) group |= uint32_t(uint8_t(bytes[at + 1])) << 8;
        if (left > 2) group |= uint32_t(uint8_t(bytes[at + 2]));
        out += kDigits[group >> 18];
        out += kDigits[(group >> 12) & 63];
        out += left > 1 ? kDigits[(group >> 6) & 63] : '=';
        out += left > 2 ? kDigits[group & 63] : '=';
    }
    return out;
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
    if (argc != 7) {
        std::cerr << "usage: make_web_page TEMPLATE.html PROGRAM.js PROGRAM.wasm.gz DOCUMENT.txt "
                     "LICENCE.txt OUTPUT.html\n";
        return 2;
    }
    const char* output = argv[6];
    std::string page, program, wasm, source, licence;
    if (!ReadWhole(argv[1], page)) return Fail(std::string("cannot read ") + argv[1]);
    if (!ReadWhole(argv[2], program)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadWhole(argv[3], wasm)) return Fail(std::string("cannot read ") + argv[3]);
    if (!ReadWhole(argv[4], source)) return Fail(std::string("cannot read ") + argv[4]);
    if (!ReadWhole(argv[5], licence)) return Fail(std::string("cannot read ") + argv[5]);
    // A comment ends at the first "-->" (or "--!>") in it.
    if (licence.find("-->") != std::string::npos || licence.find("--!>") != std::string::npos)
        return Fail(std::string(argv[5]) + " holds the end of a comment");
    if (licence.find(block_layout::kMarker) != std::string::npos)
        return Fail(std::string(argv[5]) + " holds the block marker");
    if (wasm.size() < 18 || wasm.compare(0, 2, "\x1f\x8b") != 0)
        return Fail(std::string(argv[3]) + " is not gzip-compressed");
    const std::string wasm_text = Base64(wasm);
    if (wasm_text.find(block_layout::kMarker) != std::string::npos)
        return Fail("the compressed program's text holds the block marker");

    EncodingResult encoded = EncodeDocumentText(source);
    if (!encoded.error.empty()) return Fail(std::string(argv[4]) + ": " + encoded.error);
    if (encoded.bytes.size() > kTextAreaSize - 1)
        return Fail(std::string(argv[4]) + ": text longer than 9999 bytes");
    BlockContents contents;
    contents.text = encoded.bytes;

    // The program goes in last, so that nothing in it is taken for a placeholder.
    if (program.find("</script") != std::string::npos)
        return Fail("the program's script holds \"</script\", which would end it early");
    if (program.find(block_layout::kMarker) != std::string::npos)
        return Fail("the program's script holds the block marker");
    if (!Fill(page, "@SELFDOC_BLOCK@", PageBlockText(MakeBlockImage(contents))) ||
        !Fill(page, "@SELFDOC_GLYPHS@", GlyphArray()) ||
        !Fill(page, "@SELFDOC_PALETTE@", PaletteArray()) ||
        !Fill(page, "@SELFDOC_LICENCE_COMMENT@", licence) ||
        !Fill(page, "@SELFDOC_LICENCE_TEXT@", EscapedHtml(licence)) ||
        !Fill(page, "@SELFDOC_READER_KEYS@", ReaderKeysScriptArray()) ||
        !Fill(page, "@SELFDOC_WASM@", wasm_text) || !Fill(page, "@SELFDOC_PROGRAM@", program))
        return Fail(std::string(argv[1]) + ": a placeholder is missing or repeated");
    const size_t marker = page.find(block_layout::kMarker);
    if (page.find(block_layout::kMarker, marker + 1) != std::string::npos)
        return Fail("the page holds the block marker more than once");

    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << page;
    if (!out.flush()) return Fail(std::string("cannot write ") + output);
    return 0;
}
