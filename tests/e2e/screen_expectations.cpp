/*
 * Builds the screen a test expects as rows of UTF-32 glyphs, one code point to a column, and
 * compares them with the emulated terminal. Text arrives as UTF-8 or code page 437 bytes, becomes
 * glyphs and is cut or padded to 80 columns; Frame stacks a title row, body rows and a status row
 * made this way. FrameDifference fits the rows again to the terminal's width before comparing, and
 * WaitForFrame repeats that comparison until nothing differs or time runs out.
 */
#include "tests/e2e/screen_expectations.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace selfdoc {

namespace {

constexpr size_t kScreenColumns = 80;

// The PC's pictures for the control characters; 0 shows as a blank.
constexpr char32_t kControlGlyphs[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

// Converts one byte at a time, so a byte that fails spoils its own entry alone. Such an entry
// becomes '?', as does the whole table when the converter cannot be opened.
std::array<char32_t, 128> HighGlyphs() {
    std::array<char32_t, 128> table{};
    iconv_t converter = iconv_open("UTF-32LE", "CP437");
    for (int b = 0; b < 128; ++b) {
        char in = char(0x80 + b);
        uint8_t out[4] = {};
        // iconv moves these pointers and lowers the counts, so they are set afresh for each byte.
        char* in_ptr = &in;
        char* out_ptr = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = sizeof out;
        if (converter != iconv_t(-1) &&
            iconv(converter, &in_ptr, &in_left, &out_ptr, &out_left) != size_t(-1))
            table[b] = char32_t(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
        else
            table[b] = U'?';
    }
    if (converter != iconv_t(-1)) iconv_close(converter);
    return table;
}

// The lead byte gives the length and its low bits start the code point; each further byte adds six
// bits. E2 86 91 goes 0x02, 0x86, 0x2191, the up arrow. The input is taken to be well-formed; a
// sequence cut off by the end of the text yields the bits read so far.
std::u32string Utf8ToGlyphs(std::string_view utf8) {
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        const uint8_t b = uint8_t(utf8[i]);
        const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        char32_t c = extra == 0   ? b
                     : extra == 1 ? (b & 0x1F)
                     : extra == 2 ? (b & 0x0F)
                                  : (b & 0x07);
        for (int k = 1; k <= extra && i + size_t(k) < utf8.size(); ++k)
            c = (c << 6) | (uint8_t(utf8[i + size_t(k)]) & 0x3F);
        out += c;
        i += size_t(extra) + 1;
    }
    return out;
}

std::u32string Fit(std::u32string row, size_t columns) {
    row.resize(columns, U' ');
    return row;
}

// The code page 437 glyph of a byte, as the PC shows it (0 as a blank). Bytes 128..255 come from
// the C library's CP437 converter, the control pictures from a table of their own.
char32_t Cp437Glyph(uint8_t byte) {
    // Built on the first call and kept, so the converter is opened once for the whole test
    // program.
    static const std::array<char32_t, 128> kHigh = HighGlyphs();
    if (byte < 32) return kControlGlyphs[byte];
    if (byte == 127) return U'⌂';
    if (byte < 128) return byte;
    return kHigh[byte - 128];
}

}  // namespace

// The inverse of Utf8ToGlyphs for code points up to U+FFFF, which take at most three bytes: U+2502
// becomes E2 94 82.
std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string Cp437ToUtf8(std::string_view bytes) {
    std::u32string glyphs;
    for (char b : bytes) glyphs += Cp437Glyph(uint8_t(b));
    return ToUtf8(glyphs);
}

std::string LineLabel(int line) {
    char text[16];
    std::snprintf(text, sizeof text, "Line %03d", line);
    return text;
}

NumberedDocument MenuPickDocument() {
    NumberedDocument document;
    document.special = {
        {30, {Link("Line 030 one", 50), "Line 030 one"}},
        {31, {Link("Line 031 two", 70), "Line 031 two"}},
    };
    return document;
}

std::string NumberedDocument::Text() const {
    std::string text;
    // The header line is not counted as a body line, so the keys of `special` mean the same lines
    // with or without it.
    if (has_header) text += header_mark + title + "\r";
    for (int line = 1; line <= line_count; ++line) {
        auto it = special.find(line);
        text += (it == special.end() ? LineLabel(line) : it->second.first) + "\r";
    }
    return text;
}

std::string NumberedDocument::Shown(int line) const {
    auto it = special.find(line);
    return it == special.end() ? LineLabel(line) : it->second.second;
}

std::u32string ScreenRow(std::string_view utf8_text) {
    return Fit(Utf8ToGlyphs(utf8_text), kScreenColumns);
}

// Each byte other than a tab fills one column. A tab adds eight blanks wherever it stands; it does
// not advance to a tab stop.
std::u32string PlainLineRow(std::string_view cp437_line, int left_margin) {
    std::u32string row(size_t(left_margin), U' ');
    for (char b : cp437_line) {
        if (b == '\t')
            row += U"        ";
        else
            row += Cp437Glyph(uint8_t(b));
    }
    return Fit(row, kScreenColumns);
}

std::u32string StatusRow(bool more, int last_shown_line, bool print_allowed) {
    // Both texts are seven columns wide, and the blanks below are as wide as the print hint, so
    // the key summary starts in the same column in all four cases.
    std::u32string row = more ? U" More.." : U" End   ";
    row += U" ";
    row += print_allowed ? U"<P>rint, " : U"         ";
    row += U"<F>ind, <R>epeat, F1: Help, ↑/↓,PgUp/Dn,Hm/End, Esc: quit ";
    const std::u32string number = Utf8ToGlyphs(std::to_string(last_shown_line));
    // The number gets at least four columns and ends at index 78, leaving one blank after it. 23
    // starts its field at 75 as two blanks and two digits; a five-digit number starts at 74, and
    // the resize drops the blank after "quit" to make room.
    const size_t start = 79 - std::max<size_t>(4, number.size());
    row.resize(start, U' ');
    row += std::u32string(std::max<size_t>(4, number.size()) - number.size(), U' ') + number;
    row += U" ";
    return row;
}

std::vector<std::u32string> Frame(const NumberedDocument& document, int screen_rows, int top_line,
                                  bool print_allowed) {
    std::vector<std::u32string> rows;
    rows.push_back(ScreenRow(document.has_header ? document.title : ""));
    for (int row = 2; row <= screen_rows - 1; ++row) {
        const int line = top_line + row - 2;
        rows.push_back(ScreenRow(line <= document.line_count ? document.Shown(line) : ""));
    }
    const int last_shown = top_line - 1 + screen_rows - 2;
    rows.push_back(StatusRow(last_shown < document.line_count, last_shown, print_allowed));
    return rows;
}

std::u32string RowGlyphs(const PtyTerminal& terminal, int row) {
    std::u32string glyphs;
    for (int column = 0; column < terminal.Columns(); ++column) {
        const ScreenCell cell = terminal.Cell(row, column);
        glyphs += cell.Blank() ? U' ' : cell.glyph;
    }
    return glyphs;
}

std::string FrameDifference(const PtyTerminal& terminal, const std::vector<std::u32string>& rows) {
    std::string difference;
    if (int(rows.size()) != terminal.Rows())
        difference += "expected " + std::to_string(rows.size()) + " rows, the terminal has " +
                      std::to_string(terminal.Rows()) + "\n";
    // A wrong row count is reported but does not stop the comparison: the rows both sides have are
    // still compared.
    for (int row = 0; row < std::min(int(rows.size()), terminal.Rows()); ++row) {
        const std::u32string expected = Fit(rows[size_t(row)], size_t(terminal.Columns()));
        const std::u32string shown = RowGlyphs(terminal, row);
        if (shown != expected)
            difference += "row " + std::to_string(row) + ": expected |" + ToUtf8(expected) +
                          "|\n        shown    |" + ToUtf8(shown) + "|\n";
    }
    return difference;
}

std::string WaitForFrame(PtyTerminal& terminal, const std::vector<std::u32string>& rows,
                         int timeout_ms) {
    // A half-drawn screen counts as a difference, so the wait goes on until the whole frame
    // matches at once.
    if (terminal.WaitFor([&] { return FrameDifference(terminal, rows).empty(); }, timeout_ms))
        return "";
    return FrameDifference(terminal, rows) + terminal.Dump();
}

// Looks for text that StatusRow has in all its forms, so the caller need not know the line number
// or whether printing is allowed.
bool WaitForStatusRow(PtyTerminal& terminal, int row) {
    return terminal.WaitFor(
        [&] { return terminal.RowText(row).find("Esc: quit") != std::string::npos; });
}

}  // namespace selfdoc
