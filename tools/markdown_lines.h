// The pieces the Markdown layout builds lines from: characters that carry their emphasis, their
// place in the Markdown source and, for a link's label digit, the anchor it leads to; filling
// them to a width; and writing a finished line in the bind tool's markup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/bind_diagnostic.h"

namespace selfdoc {

enum EmphasisFlag : uint8_t { kEmphasisBold = 1, kEmphasisUnderline = 2, kEmphasisItalic = 4 };

struct Glyph {
    std::string utf8;  // one character as it shows; a tab only in code blocks
    SourcePosition where;
    uint8_t emphasis = 0;     // EmphasisFlag bits
    bool breakable = false;   // a blank where a line may end
    bool hard_break = false;  // the line ends here; shows nothing
    std::string link;         // for a label digit: the anchor its link leads to
};

using Glyphs = std::vector<Glyph>;

// Characters of `text` that are not markup's own, each placed at `where`, plain.
Glyphs PlainGlyphs(const std::string& text, SourcePosition where);

// The columns `glyphs` take on screen (one each; a tab is never filled).
size_t GlyphWidth(const Glyphs& glyphs);

struct FilledLines {
    std::vector<Glyphs> lines;
    // Where a word wider than the line begins (it stands alone on its line), and that line.
    struct LongWord {
        SourcePosition where;
        size_t width = 0;
        size_t line = 0;
    };
    std::vector<LongWord> long_words;
};

// Breaks `text` into lines of at most `width` columns at its breakable blanks (a run of them
// counts as one) and at its hard breaks; a word is never split.
FilledLines FillGlyphs(const Glyphs& text, size_t width);

// One line of the laid-out document.
struct LaidOutLine {
    Glyphs glyphs;
    std::vector<std::string> anchors;  // the anchor names this line carries
    SourcePosition where;         // the construct it came from, for messages about the whole line
    bool width_told = false;      // the layout has already warned that it is too wide
    size_t heading = size_t(-1);  // the heading whose part it belongs to, if any
};

// The line in the bind tool's markup: emphasis switched on and off around each run and closed
// at the end, '{' doubled, the anchors first and each label's {link NAME} after its digit.
// `where` gets the Markdown position of every character written.
std::string LineAsMarkup(const LaidOutLine& line, std::vector<SourcePosition>& where);

}  // namespace selfdoc
