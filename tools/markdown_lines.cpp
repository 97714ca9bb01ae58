/*
 * Turns plain text into glyphs, breaks glyphs into lines of a given width, and writes a finished
 * line as markup with a source position for each character. A glyph keeps its position and
 * emphasis through filling, so a line can be cut anywhere between words and still be written on
 * its own. FillGlyphs measures columns as shown, before LineAsMarkup adds its codes, so the codes
 * never count towards the width.
 */
#include "tools/markdown_lines.h"

#include "format/text_encoding.h"

namespace selfdoc {

Glyphs PlainGlyphs(const std::string& text, SourcePosition where) {
    Glyphs glyphs;
    for (size_t i = 0; i < text.size();) {
        char32_t ch = 0;
        size_t length = DecodeUtf8(text, i, ch);
        // Without this step a length of 0 would leave i in place and the loop would never end; the
        // byte becomes a glyph of its own.
        if (length == 0) length = 1;
        Glyph glyph;
        glyph.utf8 = text.substr(i, length);
        glyph.where = where;
        glyph.breakable = ch == ' ';
        glyphs.push_back(std::move(glyph));
        i += length;
    }
    return glyphs;
}

size_t GlyphWidth(const Glyphs& glyphs) {
    size_t width = 0;
    for (const Glyph& glyph : glyphs) width += glyph.hard_break ? 0 : 1;
    return width;
}

FilledLines FillGlyphs(const Glyphs& text, size_t width) {
    FilledLines filled;
    Glyphs line;
    size_t line_width = 0;
    bool line_open = false;  // a hard break leaves an empty line that still counts
    const auto end_line = [&] {
        filled.lines.push_back(std::move(line));
        line.clear();
        line_width = 0;
        line_open = false;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i].hard_break) {
            // Two breaks in a row give an empty line between them, and a break at the very end
            // gives an empty last line.
            end_line();
            line_open = true;
            ++i;
            continue;
        }
        // Skipped blanks are written only once a word follows on the same line, so none starts or
        // ends a line.
        if (text[i].breakable) {
            ++i;
            continue;
        }
        // The blank before this word, if any, and the word itself.
        const Glyph* blank = i > 0 && text[i - 1].breakable ? &text[i - 1] : nullptr;
        size_t end = i;
        while (end < text.size() && !text[end].breakable && !text[end].hard_break) ++end;
        const size_t word = end - i;
        // The 1 is the blank between: at width 10 with 6 columns taken, a word of 3 still fits (6
        // + 1 + 3) and one of 4 starts a new line.
        if (line_width > 0 && line_width + 1 + word > width) end_line();
        if (line_width > 0 && blank) {
            Glyph space;
            space.utf8.assign(1, ' ');
            space.where = blank->where;
            space.emphasis = blank->emphasis;
            line.push_back(std::move(space));
            ++line_width;
        }
        if (line_width == 0 && word > width) {
            // The current line is not pushed yet, so the count of finished lines is the index it
            // will get.
            filled.long_words.push_back({text[i].where, word, filled.lines.size()});
        }
        line.insert(line.end(), text.begin() + long(i), text.begin() + long(end));
        line_width += word;
        line_open = true;
        i = end;
    }
    if (line_open || !line.empty()) end_line();
    return filled;
}

namespace {

struct EmphasisMarkup {
    EmphasisFlag flag;
    const char* on;
    const char* off;
};
// Switched on in this order and off the other way round.
constexpr EmphasisMarkup kEmphasisMarkup[] = {{kEmphasisBold, "{b}", "{/b}"},
                                              {kEmphasisUnderline, "{u}", "{/u}"},
                                              {kEmphasisItalic, "{i}", "{/i}"}};

void Append(std::string& out, std::vector<SourcePosition>& where, const std::string& text,
            SourcePosition at) {
    for (size_t i = 0; i < text.size(); ++i) {
        // One position a character: continuation bytes of UTF-8 add none.
        if ((uint8_t(text[i]) & 0xC0) != 0x80) where.push_back(at);
    }
    out += text;
}

// From emphasis `from` to `to`. The screen shows the last code seen, so after switching one
// kind off, the kinds still on are switched on again to keep their colour.
void SwitchEmphasis(uint8_t from, uint8_t to, std::string& out, std::vector<SourcePosition>& where,
                    SourcePosition at) {
    if (from == to) return;
    const uint8_t removed = from & ~to;
    for (auto it = std::rbegin(kEmphasisMarkup); it != std::rend(kEmphasisMarkup); ++it) {
        if (removed & it->flag) Append(out, where, it->off, at);
    }
    // From bold and italic to bold alone this writes {/i} and then {b} again; from bold to bold
    // and underline nothing is removed, so only {u} is written.
    const uint8_t switch_on = removed != 0 ? to : uint8_t(to & ~from);
    for (const EmphasisMarkup& kind : kEmphasisMarkup) {
        if (switch_on & kind.flag) Append(out, where, kind.on, at);
    }
}

}  // namespace

std::string LineAsMarkup(const LaidOutLine& line, std::vector<SourcePosition>& where) {
    std::string out;
    where.clear();
    for (const std::string& anchor : line.anchors)
        Append(out, where, "{anchor " + anchor + "}", line.where);
    // Trailing blanks are left out before any emphasis is switched, so they open no codes either.
    size_t shown = line.glyphs.size();
    while (shown > 0 && (line.glyphs[shown - 1].utf8 == " " || line.glyphs[shown - 1].hard_break))
        --shown;
    uint8_t emphasis = 0;
    for (size_t i = 0; i < shown; ++i) {
        const Glyph& glyph = line.glyphs[i];
        if (glyph.hard_break) continue;
        SwitchEmphasis(emphasis, glyph.emphasis, out, where, glyph.where);
        emphasis = glyph.emphasis;
        // Both characters of a doubled brace get the position of the one in the source.
        Append(out, where, glyph.utf8 == "{" ? "{{" : glyph.utf8, glyph.where);
        if (!glyph.link.empty()) Append(out, where, "{link " + glyph.link + "}", glyph.where);
    }
    // Emphasis is closed within the line, since the next call starts again from none.
    SwitchEmphasis(emphasis, 0, out, where, shown > 0 ? line.glyphs[shown - 1].where : line.where);
    return out;
}

}  // namespace selfdoc
