// Markdown laid out as a document: each construct against the exact text the block gets, shown
// here in a readable form ({b} for the bold code, {>N} for a link to body line N, CR as a line
// end), and the messages with their places in the Markdown.
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.h"
#include "tests/support/test_text.h"
#include "tools/markdown_source.h"

namespace selfdoc {

namespace {

// The document bytes as UTF-8, the emphasis codes and links written out.
std::string Readable(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Through uint8_t because char may be signed: the codes from 0x80 up would otherwise be
        // negative and reach the conversion as wrong values.
        const uint8_t c = uint8_t(text[i]);
        // Opening and closing codes are written apart, so an expected text also shows where an
        // emphasis is closed before a line end and opened again after it. Bytes without a case of
        // their own are taken as code page 437 characters.
        switch (c) {
            case 13: out += '\n'; break;
            case 6: out += "{b}"; break;
            case 5: out += "{/b}"; break;
            case 3: out += "{u}"; break;
            case 4: out += "{/u}"; break;
            case 16: out += "{i}"; break;
            case 17: out += "{/i}"; break;
            case 9: out += "\t"; break;
            case 15:
                out += "{>";
                // A link is byte 15 followed by its line number in decimal digits. The loop takes
                // the digits along and leaves i on the last one, so byte 15, '1', '2' becomes
                // {>12}. A digit of the text right behind a link would be taken for part of the
                // number.
                while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                    out += text[++i];
                out += "}";
                break;
            default: AppendUtf8(out, Cp437ToUnicode(c));
        }
    }
    return out;
}

std::string Messages(const PreparedText& prepared) {
    // The error, if there is one, comes before the diagnostics, one message a line. An empty
    // result therefore means that nothing at all was reported, which is what the layout tests
    // compare with.
    std::string all = prepared.error.empty() ? "" : prepared.error + "\n";
    for (const Diagnostic& d : prepared.diagnostics) all += FormatDiagnostic(d) + "\n";
    return all;
}

PreparedText Lay(const std::string& markdown, uint8_t margin = 0, bool contents = true) {
    // The other settings keep their defaults, so a case depends on nothing but its Markdown, the
    // margin and the contents switch.
    PrepareSettings settings;
    settings.left_margin = margin;
    return PrepareMarkdownText(markdown, settings, MarkdownOptions{contents});
}

// One construct: the Markdown and the exact text expected for it, in the form Readable gives.
struct LayoutCase {
    const char* name;
    std::string markdown, text;
};

void ExpectLayouts(const LayoutCase* begin, const LayoutCase* end, uint8_t margin = 0) {
    for (const LayoutCase* c = begin; c != end; ++c) {
        // Cases must lay out without a message. One that is meant to warn belongs with the message
        // tests below, as any diagnostic fails it here.
        const PreparedText prepared = Lay(c->markdown, margin);
        EXPECT_EQ(Messages(prepared), "") << c->name;
        EXPECT_EQ(Readable(prepared.text), c->text) << c->name;
    }
}

// A word that leaves 5 of the 80 columns. " bold" just fits behind it, making 80, while " three"
// would make 81 and has to wrap. Behind a bullet and its blank even " two" is too much.
const std::string k75 = std::string(75, 'x');

TEST(MarkdownLayoutTest, BlocksBecomeLines) {
    const LayoutCase kCases[] = {
        {"the first level-1 heading is the header line", "# My tool\n\nText.\n",
         "#My tool\nText.\n"},
        {"headings: blank line before, emphasis by level, no blank after",
         "Intro.\n### Three\nx\n#### Four\ny\n", "Intro.\n\n{b}Three{/b}\nx\n\n{u}Four{/u}\ny\n"},
        {"a later level-1 heading is emphasised as level 2", "# T\n\nA\n\n# Again\n",
         "#T\nA\n\n{b}{u}Again{/u}{/b}\n"},
        {"the contents block lists the level-2 headings, their anchors on their lines",
         "# T\n\n## One\n\nx\n\n## Two\n",
         "#T\n{b}Contents{/b}\n  1{>5}  One\n  2{>8}  Two\n\n{b}{u}One{/u}{/b}\nx\n\n"
         "{b}{u}Two{/u}{/b}\n"},
        {"paragraphs are filled; a soft break is a blank", "one\ntwo " + k75 + " three\n",
         "one two\n" + k75 + "\nthree\n"},
        {"a word of exactly the width fits", std::string(80, 'w') + "\n",
         std::string(80, 'w') + "\n"},
        {"a hard line break is kept", "one  \ntwo\\\nthree\n", "one\ntwo\nthree\n"},
        {"emphasis, nested: the outer kind comes back on", "*a **b** c* **d**\n",
         "{i}a {b}b{/b}{i} c{/i} {b}d{/b}\n"},
        {"emphasis over a line end is closed and opened again", "**" + k75 + " bold words**\n",
         "{b}" + k75 + " bold{/b}\n{b}words{/b}\n"},
        {"code spans as they are, a brace kept", "use `a  {b}` here\n", "use a  {b} here\n"},
        {"bullet lists with hanging indents", "- one\n- " + k75 + " two three\n",
         "∙ one\n∙ " + k75 + "\n  two three\n"},
        {"numbered lists keep their numbers, right aligned", "9. nine\n10. ten\n",
         " 9. nine\n10. ten\n"},
        {"nested lists indent further", "- a\n  - b\n    1) c\n- d\n",
         "∙ a\n  ∙ b\n    1) c\n∙ d\n"},
        {"a loose list has blank lines between its items", "- a\n\n- b\n", "∙ a\n\n∙ b\n"},
        {"task lists", "- [ ] open\n- [x] done\n", "∙ [ ] open\n∙ [x] done\n"},
        {"a code block: indented by 2, not filled, tabs kept", "```\nif (a  ||  b)\n\tx\n```\n",
         "  if (a  ||  b)\n  \tx\n"},
        {"an indented code block", "text\n\n    code line\n", "text\n\n  code line\n"},
        {"block quotes, nested, with their blank lines", "> a\n>\n> > b\n", "│ a\n│\n│ │ b\n"},
        {"a thematic break is a rule over the width", "a\n\n---\n",
         "a\n\n" + std::string() +
             [] {
                 // Built by appending, because the rule character takes three bytes in UTF-8 and
                 // the fill constructor of std::string repeats a single char.
                 std::string rule;
                 for (int i = 0; i < 80; ++i) rule += "─";
                 return rule;
             }() +
             "\n"},
        {"typography code page 437 lacks becomes plain", "“q” ‘s’ a–b a—b wait… no\u00A0break\n",
         "\"q\" 's' a-b a--b wait... no break\n"},
        {"a bullet that a printer would ring becomes the small one", "a • b\n", "a ∙ b\n"},
        {"letters code page 437 has stay", "café über Å\n", "café über Å\n"},
        {"a first line that would read as a header line is kept a body line", "for all\n",
         "\nfor all\n"},
    };
    ExpectLayouts(std::begin(kCases), std::end(kCases));
}

TEST(MarkdownLayoutTest, Links) {
    const LayoutCase kCases[] = {
        {"a link to a heading is a numbered link to its line",
         "See [the end](#the-end).\n\n### The end\n", "See the end [1{>3}].\n\n{b}The end{/b}\n"},
        {"the label digits run on after the contents, 1..9 and round again",
         "# T\n\n## A\n\n" + std::string("[a](#a) [a](#a) [a](#a) [a](#a) [a](#a) [a](#a) "
                                         "[a](#a) [a](#a) [a](#a)\n"),
         "#T\n{b}Contents{/b}\n  1{>4}  A\n\n{b}{u}A{/u}{/b}\n"
         "a [2{>4}] a [3{>4}] a [4{>4}] a [5{>4}] a [6{>4}] a [7{>4}] a [8{>4}] a [9{>4}] a "
         "[1{>4}]\n"},
        {"GitHub's names: lower case, punctuation out, repeats numbered",
         "[x](#whats-new-v2) [y](#a-1)\n\n### What's new: v2!\n\n### A\n\n### A\n",
         "x [1{>3}] y [2{>7}]\n\n{b}What's new: v2!{/b}\n\n{b}A{/b}\n\n{b}A{/b}\n"},
        {"names in other letters, written as they are, in capitals or %-escaped",
         "[a](#café) [b](#Café) [c](#caf%C3%A9)\n\n### Café\n",
         "a [1{>3}] b [2{>3}] c [3{>3}]\n\n{b}Café{/b}\n"},
        {"a name that is no markup name still links", "[x](#1-intro)\n\n### 1. Intro\n",
         "x [1{>3}]\n\n{b}1. Intro{/b}\n"},
        {"a link to the title leads to body line 1", "# Top\n\nx [up](#top)\n",
         "#Top\nx up [1{>1}]\n"},
        {"an outside link shows its address", "[site](https://x.org/a) and <https://y.org>\n",
         "site <https://x.org/a> and https://y.org\n"},
        {"an image shows its text", "![the logo](logo.png) ![](x.png)\n",
         "[image: the logo] [image]\n"},
    };
    ExpectLayouts(std::begin(kCases), std::end(kCases));
}

TEST(MarkdownLayoutTest, Tables) {
    // The codes for emphasis and links take no columns: "c [1]" counts as 5, whatever its link
    // adds in bytes. In the wide table the frame and padding take 7 columns and "key" 3, which
    // leaves 70 for the other column. 14 words fill 69 of them and the other 6 go on a second
    // line. Once a cell fills more than one line, a rule parts the rows, and the tables with
    // one-line rows have none.
    const LayoutCase kCases[] = {
        {"columns as wide as their content, aligned as the source says",
         "| a | bb | c |\n|:-|:-:|-:|\n| 1 | 2 | 333 |\n",
         "┌───┬────┬─────┐\n"
         "│ {b}a{/b} │ {b}bb{/b} │   {b}c{/b} │\n"
         "├───┼────┼─────┤\n"
         "│ 1 │ 2  │ 333 │\n"
         "└───┴────┴─────┘\n"},
        {"a table too wide shrinks its widest column to 80, filling its cells",
         "| k | v |\n|-|-|\n| key | " + Repeat("word ", 20) + "|\n| a | b |\n",
         "┌─────┬" + Repeat("─", 72) +
             "┐\n"
             "│ {b}k{/b}   │ {b}v{/b}" +
             std::string(70, ' ') +
             "│\n"
             "├─────┼" +
             Repeat("─", 72) +
             "┤\n"
             "│ key │ " +
             Repeat("word ", 13) +
             "word  │\n"
             "│     │ " +
             Repeat("word ", 5) + "word" + std::string(42, ' ') +
             "│\n"
             "├─────┼" +
             Repeat("─", 72) +
             "┤\n"
             "│ a   │ b" +
             std::string(70, ' ') +
             "│\n"
             "└─────┴" +
             Repeat("─", 72) + "┘\n"},
        {"short rows get empty cells, long ones lose the extra, an empty column is 1 wide",
         "| a | b |\n|-|-|\n| 1 |\n| 1 | 2 | 3 |\n\n|x|\n|-|\n|  |\n",
         "┌───┬───┐\n│ {b}a{/b} │ {b}b{/b} │\n├───┼───┤\n│ 1 │   │\n│ 1 │ 2 │\n└───┴───┘\n\n"
         "┌───┐\n│ {b}x{/b} │\n├───┤\n│   │\n└───┘\n"},
        {"cells keep their emphasis, code and links",
         "| *a* | `b` |\n|-|-|\n| [c](#t) | d |\n\n### T\n",
         "┌───────┬───┐\n"
         "│ {b}{i}a{/i}{/b}     │ {b}b{/b} │\n"
         "├───────┼───┤\n"
         "│ c [1{>7}] │ d │\n"
         "└───────┴───┘\n\n{b}T{/b}\n"},
    };
    ExpectLayouts(std::begin(kCases), std::end(kCases));
}

TEST(MarkdownLayoutTest, TheMarginNarrowsEveryLine) {
    // The margin of 68 passed below leaves 12 columns. "aaaa bbbb" takes 9, and a third word would
    // make 14. The table would need 15, 7 and 1 for its cells and 7 for the frame, so its first
    // column shrinks from 7 to 4.
    const LayoutCase kCases[] = {
        {"paragraphs", "aaaa bbbb cccc\n", "aaaa bbbb\ncccc\n"},
        {"rules", "---\n", "────────────\n"},
        {"tables", "| a | b |\n|-|-|\n| one two | x |\n",
         "┌──────┬───┐\n│ {b}a{/b}    │ {b}b{/b} │\n├──────┼───┤\n│ one  │ x │\n│ two  │   │\n"
         "└──────┴───┘\n"},
    };
    ExpectLayouts(std::begin(kCases), std::end(kCases), 68);
}

TEST(MarkdownLayoutTest, MessagesNameTheirPlaceInTheMarkdown) {
    // The end that several expected messages share; the character itself is written in front of it
    // in each case.
    const std::string kNotInCp437 = "(U+2603) is not in code page 437";
    // Places are given in the source and not in the layout. A code line is indented by 2, so 85
    // characters make 87 columns, and the first one cut is character 79. With a margin of 10, 75
    // characters also make 87, and the cut comes at 69. For the title, 79 columns fit behind "# ",
    // so it is cut from column 82.
    const struct {
        const char* name;
        std::string markdown;
        uint8_t margin;
        std::string message;  // the first message (a prefix of it)
        // How many diagnostics there must be in all, so one that repeats itself is caught. The
        // error is not among them, which is why the block marker case expects 0.
        size_t count;
    } kCases[] = {
        {"an HTML block is left out", "text\n\n<div>\nx\n</div>\n", 0,
         "line 3, column 1: warning: raw HTML is left out (the reader shows text only): <div>", 1},
        {"inline HTML: one warning a line", "a <b>x</b> c <i>y</i>\n", 0,
         "line 1, column 3: warning: raw HTML is left out (the reader shows text only): <b>", 1},
        {"a word wider than the line stands alone", "a " + std::string(90, 'w') + " b\n", 0,
         "line 1, column 3: warning: a word of 90 columns is wider than the 80 a line has "
         "here: it stands on a line of its own, and the screen cuts it",
         1},
        {"a code line too wide: the usual warning, at the code's own column",
         "```\n" + std::string(85, 'c') + "\n```\n", 0,
         "line 2, column 79: warning: the line is 87 columns wide: the screen shows 80", 1},
        {"the margin counts", "```\n" + std::string(75, 'c') + "\n```\n", 10,
         "line 2, column 69: warning: the line is 87 columns wide with the left margin of 10", 1},
        {"a table whose words cannot fit",
         "| a | b |\n|-|-|\n| " + std::string(50, 'x') + " | " + std::string(50, 'y') + " |\n", 0,
         "line 1, column 1: warning: the table needs 107 columns even with its cells filled, "
         "and a line has 80 here: the screen cuts it",
         1},
        {"a title wider than the title row", "# " + std::string(90, 't') + "\n\nx\n", 0,
         "line 1, column 82: warning: the title is 90 columns wide; the title row shows 79 and "
         "cuts it from here",
         1},
        {"a title and nothing else", "Some text?\n=\n", 0,
         "line 1, column 1: warning: the document has no body lines", 1},
        {"a link to a heading that is not there", "[x](#nope)\n\n## Yes\n", 0,
         "line 1, column 1: this link leads to #nope, but no heading is named so; a heading's "
         "name is its text in lower case, with '-' for each blank and no punctuation (here: "
         "#yes)",
         1},
        {"a character code page 437 lacks", "a ☃ b\n", 0, "line 1, column 3: ☃ " + kNotInCp437, 1},
        {"... in emphasis", "**a ☃**\n", 0, "line 1, column 5: ☃ " + kNotInCp437, 1},
        {"... in a nested list", "- item\n  - sub ☃\n", 0, "line 2, column 9: ☃ " + kNotInCp437, 1},
        {"... on a paragraph's second line", "abc\ndef ☃\n", 0,
         "line 2, column 5: ☃ " + kNotInCp437, 1},
        {"... after CR LF line ends", "abc\r\ndef ☃\r\n", 0, "line 2, column 5: ☃ " + kNotInCp437,
         1},
        {"... after lone CR line ends", "abc\rdef\r\rg ☃\r", 0,
         "line 4, column 3: ☃ " + kNotInCp437, 1},
        {"... in a table cell", "| a |\n|-|\n| x ☃ |\n", 0, "line 3, column 5: ☃ " + kNotInCp437,
         1},
        {"a control character",
         "a\x01"
         "b\n",
         0, "line 1, column 2: a control character (byte 1) in the Markdown", 1},
        {"bytes that are not UTF-8", "x \xff\n", 0, "line 1, column 3: not valid UTF-8", 1},
        {"the block marker", "ZZZZZ\n", 0, "line 1, column 1: the text contains \"ZZZZZ\"", 0},
        {"lists nested past 32 levels: the deeper ones are left out",
         [] {
             std::string nested;
             for (int level = 0; level < 40; ++level)
                 nested += std::string(2 * level, ' ') + "- x\n";
             return nested;
         }(),
         0,
         "line 33, column 65: warning: lists and quotes are nested more than 32 deep here: the "
         "deeper ones are left out",
         1},
    };
    for (const auto& c : kCases) {
        const PreparedText prepared = Lay(c.markdown, c.margin);
        const std::string all = Messages(prepared);
        // Compared as a prefix, so a case may give just the start of a long message. On a mismatch
        // the whole output is printed with the name.
        EXPECT_EQ(all.substr(0, c.message.size()), c.message) << c.name << "\n" << all;
        EXPECT_EQ(prepared.diagnostics.size(), c.count) << c.name << "\n" << all;
    }
}

TEST(MarkdownLayoutTest, ALayoutOverTheLimitsNamesItsSizeAndTheHeading) {
    std::string long_text = "# T\n\n";
    for (const char* heading : {"One", "Two", "Three", "Four"})
        long_text += std::string("## ") + heading + "\n\n" + Repeat("word ", 600) + "\n\n";
    // The 7100 empty code lines come after 4 others: the contents title, its one entry, a blank
    // line and the heading. That makes the 7104 in the message.
    const std::string tall = "## Code\n\n```\n" + std::string(7100, '\n') + "```\n";
    const struct {
        const char* name;
        std::string markdown;
        std::string error;
    } kCases[] = {
        {"bytes", long_text,
         "laid out, the Markdown makes a text of 12104 bytes, and a document holds at most 9999; "
         "the limit is passed under the heading \"Four\" (line 15): shorten the text or leave "
         "parts out (--no-contents saves the contents block)"},
        {"lines", tall,
         "laid out, the Markdown makes 7104 body lines, and a document holds at most 6999; the "
         "limit is passed under the heading \"Code\" (line 1)"},
    };
    // The error is compared whole, so its sizes, the heading and the advice must match to the
    // letter. Diagnostics are not looked at here.
    for (const auto& c : kCases) EXPECT_EQ(Lay(c.markdown).error, c.error) << c.name;
}

TEST(MarkdownLayoutTest, WithoutContentsTheMenuPicksAreTheFirstLinks) {
    const PreparedText prepared = Lay("# T\n\n## A\n\n[b](#b)\n\n## B\n", 0, false);
    EXPECT_EQ(Messages(prepared), "");
    EXPECT_EQ(Readable(prepared.text), "#T\n{b}{u}A{/u}{/b}\nb [1{>4}]\n\n{b}{u}B{/u}{/b}\n");
}

}  // namespace

}  // namespace selfdoc
