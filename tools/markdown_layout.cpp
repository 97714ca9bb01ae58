/*
 * Parses a Markdown source with cmark-gfm and lays it out as lines of glyphs, which are then
 * written as markup together with the source position of what stands in them. The headings are
 * collected before anything is rendered, because a link may lead to a heading further down and the
 * title becomes the header line. The blocks are then rendered recursively: inline trees become
 * glyphs, these are filled to the room that the frame's prefix leaves, and Emit appends the lines
 * to one list. Blank lines and anchors wait in shared pending state until the next line is
 * emitted, so the order of the calls decides where they land. Problems are gathered as diagnostics
 * and returned with the layout.
 */
#include "tools/markdown_layout.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

#include "format/text_encoding.h"
#include "tools/markdown_lines.h"
#include "tools/markdown_table.h"
#include "tools/markdown_text.h"

namespace selfdoc {

namespace {

struct ParserDeleter {
    void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeDeleter {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

// CommonMark with GitHub's tables and task lists; no other extension, so that what an author
// writes means what CommonMark says it means.
std::unique_ptr<cmark_node, NodeDeleter> ParseMarkdown(std::string_view source) {
    // The extensions must be registered before cmark_find_syntax_extension can find them by name;
    // calling this again for another document does no harm.
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, ParserDeleter> parser(cmark_parser_new(CMARK_OPT_DEFAULT));
    for (const char* name : {"table", "tasklist"}) {
        // An extension that is not found is passed over; its syntax is then read as plain
        // CommonMark.
        if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    cmark_parser_feed(parser.get(), source.data(), source.size());
    // The finished tree belongs to the caller and does not depend on the parser, which is freed on
    // return.
    return std::unique_ptr<cmark_node, NodeDeleter>(cmark_parser_finish(parser.get()));
}

// Nodes of an extension are told apart by their type's name: the table type gets its number only
// at run time, and a task list item has the same number as any other list item.
bool IsType(cmark_node* node, const char* name) {
    const char* type = cmark_node_get_type_string(node);
    return type && std::strcmp(type, name) == 0;
}

std::string Literal(cmark_node* node) {
    // cmark returns null for a node that has no literal, and a std::string must not be made from
    // null.
    const char* literal = cmark_node_get_literal(node);
    return literal ? literal : "";
}

// The text of an inline tree without its markup, as GitHub reads a heading for its anchor.
// Walked with the parser's iterator, so that no nesting is too deep for it.
std::string PlainText(cmark_node* node) {
    std::string text;
    cmark_iter* iter = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* inner = cmark_iter_get_node(iter);
        // Containers such as emphasis are met twice, on entering and on leaving; taking just the
        // first keeps everything from being handled twice. "Use *the* `-x` flag" gives "Use the -x
        // flag".
        if (event != CMARK_EVENT_ENTER) continue;
        switch (cmark_node_get_type(inner)) {
            case CMARK_NODE_TEXT:
            case CMARK_NODE_CODE: text += Literal(inner); break;
            case CMARK_NODE_SOFTBREAK:
            case CMARK_NODE_LINEBREAK: text += ' '; break;
            default: break;
        }
    }
    cmark_iter_free(iter);
    return text;
}

// Lists and quotes inside one another, and emphasis inside emphasis, are followed this deep;
// the layout's own recursion and the prefixes of the lines stay small whatever the source.
constexpr int kMaxNesting = 32;

// A NAME of the markup: a letter, then letters, digits, '-', '_' or '.'.
bool IsMarkupName(const std::string& name) {
    // A slug such as "2-setup" fails here because it starts with a digit, and its heading then
    // gets a numbered anchor instead. The casts to uint8_t matter: the character functions are
    // undefined for negative values, which the bytes of UTF-8 text can be where char is signed.
    if (name.empty() || !std::isalpha(uint8_t(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(uint8_t(c)) || c == '-' || c == '_' || c == '.';
    });
}

// `node` points into the parsed tree, so an entry is of use only while Run holds that tree.
struct HeadingInfo {
    cmark_node* node = nullptr;
    int level = 0;
    std::string text;    // plain
    std::string slug;    // as GitHub links it, repeats numbered
    std::string anchor;  // the markup's name for its line
    SourcePosition where;
};

// The prefixes of a block's lines: the first line's (a list marker, say) and the others'.
struct Frame {
    // RoomIn measures `rest` alone, so `first` has to be just as wide, or the first line would be
    // filled to the wrong width.
    Glyphs first, rest;
    bool used = false;
    // Hands out `first` once and `rest` from then on. A nested block takes its parent's prefix
    // through this call, so that a list marker lands on the first line of whatever the item holds,
    // be it a paragraph, a quote or another list.
    Glyphs Take() {
        if (used) return rest;
        used = true;
        return first;
    }
};

// Serves for one run: the lines, label count, depths and pending state are not reset, and Run
// moves the diagnostics out. The source is held as a view and has to outlive the object.
class Layouter {
public:
    Layouter(std::string_view source, const MarkdownSettings& settings)
        : source_(source), settings_(settings) {
        // Lines end as the parser ends them: at LF, CR LF or a lone CR.
        line_starts_.push_back(0);
        for (size_t i = 0; i < source_.size(); ++i) {
            // Steps over the CR of a CR LF pair, so that the pair ends one line and not two:
            // "a\r\nb" gives the line starts 0 and 3.
            if (source_[i] == '\r' && i + 1 < source_.size() && source_[i + 1] == '\n') ++i;
            if (source_[i] == '\n' || source_[i] == '\r') line_starts_.push_back(i + 1);
        }
    }

    MarkdownLayout Run() {
        // The tree has to live until the rendering is done, since the collected headings keep
        // pointers to its nodes.
        auto document = ParseMarkdown(source_);
        CollectHeadings(document.get());
        MarkdownLayout layout;
        if (title_ != nullptr) {
            layout.has_header_line = true;
            LaidOutLine header;
            Glyph mark;
            mark.utf8 = std::string(1, settings_.header_mark);
            mark.where = title_->where;
            header.glyphs.push_back(mark);
            // Taken as plain text: the header line gets no emphasis, and a link in the title
            // leaves just its words.
            Glyphs text = InlineGlyphs(title_->node, true);
            header.glyphs.insert(header.glyphs.end(), text.begin(), text.end());
            header.where = title_->where;
            lines_.push_back(std::move(header));
            // The title's anchor is not put on the header line but left pending, so that it goes
            // to the first line emitted after it, in the contents or the body.
            pending_anchors_.push_back(title_->anchor);
        }
        // Comes before the body, both to stand above it and to take the first label digits.
        if (settings_.contents) AddContents();
        Frame frame;
        RenderChildren(document.get(), frame, false);
        // A first line that starts as a header line does would become one.
        if (!title_ && !lines_.empty() && !lines_[0].glyphs.empty()) {
            const std::string& first = lines_[0].glyphs[0].utf8;
            if (first == "#" || first == "f" || first == "p") {
                LaidOutLine blank;
                blank.where = lines_[0].where;
                lines_.insert(lines_.begin(), std::move(blank));
            }
        }
        for (const HeadingInfo& heading : headings_)
            layout.headings.push_back({heading.text, heading.where});
        // The lists filled here run in parallel: entry n of each describes line n of the markup,
        // the header line and blank lines included. A new list has to be filled in this same loop.
        for (const LaidOutLine& line : lines_) {
            std::vector<SourcePosition> where;
            layout.markup += LineAsMarkup(line, where);
            layout.markup += '\n';
            layout.where.push_back(std::move(where));
            layout.line_where.push_back(line.where);
            layout.width_told.push_back(line.width_told);
            layout.heading_of_line.push_back(line.heading);
        }
        layout.diagnostics = std::move(found_);
        return layout;
    }

private:
    // cmark counts columns in bytes; messages count characters.
    SourcePosition Place(int line, int byte_column) const {
        if (line <= 0 || size_t(line) > line_starts_.size()) return last_place_;
        const size_t start = line_starts_[size_t(line) - 1];
        // Cut at the end of the source, so that a column past it cannot read beyond the view.
        const size_t end = std::min(source_.size(), start + size_t(std::max(byte_column, 1)) - 1);
        size_t column = 1;
        for (size_t i = start; i < end; ++i) {
            // Counts the bytes that begin a UTF-8 character and skips the continuation bytes. In
            // "é x" the x stands at byte column 4: of the three bytes before it two begin a
            // character, so it is reported at column 3.
            if ((uint8_t(source_[i]) & 0xC0) != 0x80) ++column;
        }
        return {size_t(line), column};
    }
    // Also remembers the place for later nodes that have none, so nodes should be asked in the
    // order of the document.
    SourcePosition StartOf(cmark_node* node) {
        const SourcePosition place =
            Place(cmark_node_get_start_line(node), cmark_node_get_start_column(node));
        last_place_ = place;
        return place;
    }

    // The flag is what tells a warning from an error. Both functions merely record, and the layout
    // runs on, so that one run can report several problems.
    void Warn(SourcePosition where, std::string message) {
        found_.push_back({where, true, std::move(message)});
    }
    void Error(SourcePosition where, std::string message) {
        found_.push_back({where, false, std::move(message)});
    }

    // Has to run before any rendering: links, the contents, the title and the anchors rely on the
    // finished list.
    void CollectHeadings(cmark_node* document) {
        cmark_iter* iter = cmark_iter_new(document);
        std::set<std::string> slugs;
        for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
            cmark_node* node = cmark_iter_get_node(iter);
            if (event != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_HEADING)
                continue;
            HeadingInfo heading;
            heading.node = node;
            heading.level = cmark_node_get_heading_level(node);
            heading.text = PlainText(node);
            heading.where = StartOf(node);
            // GitHub tells repeated headings apart with -1, -2, ...
            const std::string base = GitHubSlug(heading.text);
            heading.slug = base;
            // Two headings "Setup" become "setup" and "setup-1". If another heading already holds
            // "setup-1", the insertion fails again and the count goes on to "setup-2".
            for (int n = 1; !slugs.insert(heading.slug).second; ++n)
                heading.slug = base + "-" + std::to_string(n);
            // A '.' never stands in a slug, so these names meet no slug.
            heading.anchor = IsMarkupName(heading.slug)
                                 ? heading.slug
                                 : "heading." + std::to_string(headings_.size() + 1);
            headings_.push_back(std::move(heading));
        }
        cmark_iter_free(iter);
        // The title is looked up once the list is complete, because a growing vector moves its
        // elements and would leave the pointer dangling. The first heading of level 1 is taken
        // even if others stand before it; later ones of level 1 are rendered as ordinary headings.
        for (HeadingInfo& heading : headings_) {
            if (heading.level == 1) {
                title_ = &heading;
                break;
            }
        }
    }

    // The heading a #fragment names: as written, in lower case, or with its %XX escapes (as an
    // address copied from a browser has them) decoded.
    const HeadingInfo* HeadingFor(const std::string& fragment) const {
        std::string lower = fragment;
        for (char& c : lower) c = char(std::tolower(uint8_t(c)));
        // The spellings are tried in turn over the whole list, so a match as written wins over one
        // in lower case. The fragment "caf%C3%A9" matches in the last try, when its two escapes
        // have become the bytes of "é".
        for (const std::string& name : {fragment, lower, PercentDecoded(lower)}) {
            for (const HeadingInfo& heading : headings_) {
                if (heading.slug == name) return &heading;
            }
        }
        return nullptr;
    }

    static std::string PercentDecoded(const std::string& text) {
        std::string decoded;
        for (size_t i = 0; i < text.size(); ++i) {
            // Both digits are checked first, so that the conversion below cannot throw; a "%"
            // without two hex digits after it stays as it is.
            if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(uint8_t(text[i + 1])) &&
                std::isxdigit(uint8_t(text[i + 2]))) {
                decoded += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                decoded += text[i];
            }
        }
        return decoded;
    }

    // The label digits run 1..9 and round again, so that links near each other differ.
    char NextLabel() { return char('1' + (labels_++ % 9)); }

    // ---- Lines ----

    void Emit(Frame& frame, Glyphs content, SourcePosition where, bool width_told = false) {
        // A blank line is written only when another line follows it, so none is left at the end of
        // the document. It keeps the prefix it was stored with, which carries a quote's bar
        // through the gap.
        if (pending_blank_) {
            LaidOutLine blank;
            blank.glyphs = std::move(*pending_blank_);
            blank.where = where;
            // RenderHeading sets the heading before it emits, so the blank line above a heading
            // already counts as part of that heading's section.
            blank.heading = heading_;
            // Moving the glyphs out leaves the optional set; without the reset the next line would
            // get a blank line too.
            pending_blank_.reset();
            lines_.push_back(std::move(blank));
        }
        LaidOutLine line;
        line.glyphs = frame.Take();
        line.glyphs.insert(line.glyphs.end(), content.begin(), content.end());
        // Whatever anchors have gathered go to this line and not to the blank one above it. There
        // can be several, such as the title's and that of a heading right below it.
        line.anchors = std::move(pending_anchors_);
        pending_anchors_.clear();
        line.where = where;
        line.width_told = width_told;
        line.heading = heading_;
        lines_.push_back(std::move(line));
    }

    // For a width of 80 and a prefix of 2 columns this is 78. A prefix that takes up the line or
    // more gives 1, where the plain subtraction would give 0 or wrap round to a huge number.
    size_t RoomIn(const Frame& frame) const {
        const size_t prefix = GlyphWidth(frame.rest);
        return settings_.width > prefix + 1 ? settings_.width - prefix : 1;
    }

    void FillAndEmit(const Glyphs& text, Frame& frame, SourcePosition where) {
        const size_t room = RoomIn(frame);
        FilledLines filled = FillGlyphs(text, room);
        // Marks the lines whose excess width is reported here; the marks travel with the lines
        // into the layout's width_told.
        std::vector<bool> told(filled.lines.size(), false);
        for (const FilledLines::LongWord& word : filled.long_words) {
            Warn(word.where, "a word of " + std::to_string(word.width) +
                                 " columns is wider than the " + std::to_string(room) +
                                 " a line has here: it stands on a line of its own, and the "
                                 "screen cuts it");
            told[word.line] = true;
        }
        for (size_t i = 0; i < filled.lines.size(); ++i)
            Emit(frame, std::move(filled.lines[i]), where, told[i]);
    }

    // ---- Inlines ----

    Glyph Character(std::string utf8, SourcePosition where, uint8_t emphasis) {
        Glyph glyph;
        glyph.utf8 = std::move(utf8);
        glyph.where = where;
        glyph.emphasis = emphasis;
        return glyph;
    }

    // Adds text that must not be parted at a line's end, not even at its blanks: list markers,
    // brackets, labels and addresses.
    void AppendAttached(Glyphs& out, const std::string& text, SourcePosition where,
                        uint8_t emphasis) {
        for (Glyph glyph : PlainGlyphs(text, where)) {
            glyph.breakable = false;
            glyph.emphasis = emphasis;
            out.push_back(std::move(glyph));
        }
    }

    // A text of the source: blanks may end a line (not in code, where they are kept as they
    // are), typography code page 437 lacks becomes its plain form, control characters are
    // refused (the document's own codes come from the layout).
    enum class TextKind { Prose, CodeSpan, CodeBlock };
    void AppendText(Glyphs& out, const std::string& text, SourcePosition where, uint8_t emphasis,
                    TextKind kind) {
        // The column moves by one for each decoded character, in the loop's header, so that the
        // branches that leave with `continue` advance it too. The byte index moves separately, by
        // the length of the character.
        SourcePosition at = where;
        for (size_t i = 0; i < text.size(); ++at.column) {
            char32_t ch = 0;
            size_t length = DecodeUtf8(text, i, ch);
            // A byte that does not decode is taken alone, so that the loop still moves forward.
            if (length == 0) {
                length = 1;
                ch = U'\uFFFD';
            }
            const std::string utf8 = text.substr(i, length);
            i += length;
            if (ch == '\t' && kind == TextKind::CodeBlock) {
                // A tab stays a tab: the usual width check and --expand-tabs see it as written.
                out.push_back(Character("\t", at, emphasis));
                continue;
            }
            if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
                Glyph blank = Character(" ", at, emphasis);
                // Blanks of a code span or block are kept together; only those of prose are places
                // where the filling may end a line.
                blank.breakable = kind == TextKind::Prose;
                out.push_back(std::move(blank));
                continue;
            }
            if (ch < 32 || ch == 127) {
                Error(at, "a control character (byte " + std::to_string(unsigned(ch)) +
                              ") in the Markdown; the reader's codes for emphasis and links "
                              "come from the Markdown itself: remove it");
                continue;
            }
            if (const auto plain = PlainTypography(ch)) {
                // A plain form may hold several glyphs, which share the one source place. A blank
                // among them may end a line in prose, but not where it replaces a no-break space.
                const bool joins = IsNoBreakSpace(ch) || kind != TextKind::Prose;
                for (Glyph glyph : PlainGlyphs(std::string(*plain), at)) {
                    glyph.emphasis = emphasis;
                    glyph.breakable = glyph.utf8 == " " && !joins;
                    out.push_back(std::move(glyph));
                }
                continue;
            }
            out.push_back(Character(utf8, at, emphasis));
        }
    }

    void AppendInlines(cmark_node* parent, uint8_t emphasis, bool plain, Glyphs& out) {
        // PlainText goes through the rest with an iterator instead of recursing, so the depth
        // stays bounded and no words of text or code are lost; links and further emphasis inside
        // are dropped.
        if (inline_depth_ >= kMaxNesting) {
            // Deeper still: the words, with the emphasis reached so far.
            AppendText(out, PlainText(parent), StartOf(parent), emphasis, TextKind::Prose);
            return;
        }
        ++inline_depth_;
        AppendInlineChildren(parent, emphasis, plain, out);
        --inline_depth_;
    }

    // With `plain` set, as for the title, the contents and an image's description, emphasis is
    // dropped, links leave just their text and a hard break becomes a blank.
    void AppendInlineChildren(cmark_node* parent, uint8_t emphasis, bool plain, Glyphs& out) {
        for (cmark_node* node = cmark_node_first_child(parent); node;
             node = cmark_node_next(node)) {
            const SourcePosition where = StartOf(node);
            switch (cmark_node_get_type(node)) {
                case CMARK_NODE_TEXT:
                    AppendText(out, Literal(node), where, emphasis, TextKind::Prose);
                    break;
                case CMARK_NODE_CODE:
                    AppendText(out, Literal(node), where, emphasis, TextKind::CodeSpan);
                    break;
                case CMARK_NODE_SOFTBREAK: {
                    // Takes the place of the glyph before it, since the break itself may come
                    // without a position of its own.
                    Glyph blank = Character(" ", out.empty() ? where : out.back().where, emphasis);
                    blank.breakable = true;
                    out.push_back(std::move(blank));
                    break;
                }
                case CMARK_NODE_LINEBREAK: {
                    // The hard break is a glyph without text whose flag tells the filling to end
                    // the line there.
                    Glyph end = Character("", out.empty() ? where : out.back().where, 0);
                    end.hard_break = !plain;
                    end.breakable = plain;
                    if (plain) end.utf8 = " ";
                    out.push_back(std::move(end));
                    break;
                }
                case CMARK_NODE_EMPH:
                    // The bits add up, so bold inside italic text carries both.
                    AppendInlines(node, plain ? 0 : emphasis | kEmphasisItalic, plain, out);
                    break;
                case CMARK_NODE_STRONG:
                    AppendInlines(node, plain ? 0 : emphasis | kEmphasisBold, plain, out);
                    break;
                case CMARK_NODE_LINK: AppendLink(node, where, emphasis, plain, out); break;
                case CMARK_NODE_IMAGE: {
                    // The description is gathered apart so that an empty one can be told:
                    // "[image]" without it, "[image: a cat]" with it. The blank after the colon
                    // may end a line, while the closing bracket stays with the last word.
                    Glyphs alt;
                    AppendInlines(node, emphasis, true, alt);
                    AppendAttached(out, alt.empty() ? "[image]" : "[image:", where, emphasis);
                    if (!alt.empty()) {
                        Glyph blank = Character(" ", where, emphasis);
                        blank.breakable = true;
                        out.push_back(std::move(blank));
                        out.insert(out.end(), alt.begin(), alt.end());
                        AppendAttached(out, "]", where, emphasis);
                    }
                    break;
                }
                case CMARK_NODE_HTML_INLINE:
                    // One warning for each source line: the two tags of "<b>x</b>" would otherwise
                    // give two, and a heading listed in the contents is rendered a second time in
                    // the body.
                    if (html_lines_warned_.insert(where.line).second) {
                        Warn(where, "raw HTML is left out (the reader shows text only): " +
                                        Excerpt(Literal(node)));
                    }
                    break;
                default: AppendInlines(node, emphasis, plain, out);
            }
        }
    }

    void AppendLink(cmark_node* node, SourcePosition where, uint8_t emphasis, bool plain,
                    Glyphs& out) {
        const std::string url = cmark_node_get_url(node) ? cmark_node_get_url(node) : "";
        const size_t text_start = out.size();
        // The link's words go out first in every case; what follows only decides what is added
        // after them.
        AppendInlines(node, emphasis, plain, out);
        if (plain || url.empty()) return;
        if (url[0] == '#') {
            const HeadingInfo* heading = HeadingFor(url.substr(1));
            if (!heading) {
                // An error is recorded, but the link's words stay in the text, without a label.
                Error(where, "this link leads to " + url +
                                 ", but no heading is named so; a heading's name is its text in "
                                 "lower case, with '-' for each blank and no punctuation" +
                                 HeadingNames());
                return;
            }
            // " [3]": the label digit keeps to the link's last word.
            AppendAttached(out, " [", where, 0);
            Glyph label = Character(std::string(1, NextLabel()), where, 0);
            // Only the digit's glyph carries the link; the words and the brackets around it do
            // not.
            label.link = heading->anchor;
            out.push_back(std::move(label));
            AppendAttached(out, "]", where, 0);
            return;
        }
        std::string shown;
        for (size_t i = text_start; i < out.size(); ++i) shown += out[i].utf8;
        // An address written as its own text is not shown twice. For an e-mail autolink the parser
        // puts "mailto:" before the address, hence the second comparison.
        if (shown == url || "mailto:" + shown == url) return;
        // The line may end at this blank, while the address in its angle brackets stays in one
        // piece.
        Glyph blank = Character(" ", where, emphasis);
        blank.breakable = true;
        out.push_back(std::move(blank));
        AppendAttached(out, "<" + url + ">", where, 0);
    }

    std::string HeadingNames() const {
        std::string names;
        size_t listed = 0;
        for (const HeadingInfo& heading : headings_) {
            // Reached at the fifth heading, so up to four are named in full and a longer list ends
            // in ", ...".
            if (listed == 4) {
                names += ", ...";
                break;
            }
            names += (listed++ == 0 ? " (here: #" : ", #") + heading.slug;
        }
        return names.empty() ? " (this document has no headings)" : names + ")";
    }

    static std::string Excerpt(std::string text) {
        const size_t end = text.find('\n');
        if (end != std::string::npos) text.resize(end);
        // Cuts to 37 bytes and three dots, so an excerpt has at most 40 bytes.
        if (text.size() > 40) text = text.substr(0, 37) + "...";
        return text;
    }

    Glyphs InlineGlyphs(cmark_node* node, bool plain) {
        Glyphs glyphs;
        AppendInlines(node, 0, plain, glyphs);
        return glyphs;
    }

    // ---- Blocks ----

    void AddContents() {
        std::vector<const HeadingInfo*> listed;
        for (const HeadingInfo& heading : headings_) {
            if (heading.level == 2) listed.push_back(&heading);
        }
        // Without a heading of level 2 there is neither a title line nor a blank line for the
        // contents.
        if (listed.empty()) return;
        Frame frame;
        Glyphs title;
        AppendAttached(title, "Contents", listed[0]->where, kEmphasisBold);
        Emit(frame, title, listed[0]->where);
        for (const HeadingInfo* heading : listed) {
            Frame entry;
            AppendAttached(entry.first, "  ", heading->where, 0);
            Glyph label = Character(std::string(1, NextLabel()), heading->where, 0);
            label.link = heading->anchor;
            entry.first.push_back(std::move(label));
            AppendAttached(entry.first, "  ", heading->where, 0);
            // Five blanks, the width of the first prefix (two blanks, the digit, two blanks), so
            // that a long entry goes on below its own text.
            AppendAttached(entry.rest, "     ", heading->where, 0);
            FillAndEmit(InlineGlyphs(heading->node, true), entry, heading->where);
        }
        // Set but empty: one blank line without a prefix, between the contents and the body.
        pending_blank_ = Glyphs();
    }

    void RenderChildren(cmark_node* parent, Frame& frame, bool tight) {
        for (cmark_node* node = cmark_node_first_child(parent); node;
             node = cmark_node_next(node)) {
            const size_t before = lines_.size();
            RenderBlock(node, frame);
            // A block that emitted nothing, such as raw HTML or the title, leaves the pending
            // blank line as it was, so it adds no gap of its own.
            if (lines_.size() == before) continue;
            // A heading stands right above its text; the blank line goes before it.
            if (tight || cmark_node_get_type(node) == CMARK_NODE_HEADING) {
                pending_blank_.reset();
            } else {
                // Replaces what a nested block left pending: after a quote ends, the gap has this
                // frame's prefix and not the quote's bar.
                pending_blank_ = frame.rest;
            }
        }
    }

    void RenderBlock(cmark_node* node, Frame& frame) {
        const SourcePosition where = StartOf(node);
        switch (cmark_node_get_type(node)) {
            case CMARK_NODE_PARAGRAPH: FillAndEmit(InlineGlyphs(node, false), frame, where); return;
            case CMARK_NODE_HEADING: RenderHeading(node, frame, where); return;
            case CMARK_NODE_LIST:
                // A successful Deeper has raised the depth, so each way out after it must lower it
                // again.
                if (!Deeper(where)) return;
                RenderList(node, frame);
                --block_depth_;
                return;
            case CMARK_NODE_BLOCK_QUOTE: {
                if (!Deeper(where)) return;
                Frame quote;
                // The outer prefix comes before the bar: a quote in a list item begins with the
                // item's marker and then its bar, and its further lines have blanks in the
                // marker's place. Take must come first, so that the marker is used up.
                quote.first = frame.Take();
                quote.rest = frame.rest;
                for (Glyphs* prefix : {&quote.first, &quote.rest}) {
                    AppendAttached(*prefix, "\u2502 ", where, 0);
                }
                RenderChildren(node, quote, false);
                --block_depth_;
                return;
            }
            case CMARK_NODE_CODE_BLOCK: RenderCode(node, frame, where); return;
            case CMARK_NODE_HTML_BLOCK:
                Warn(where, "raw HTML is left out (the reader shows text only): " +
                                Excerpt(Literal(node)));
                return;
            case CMARK_NODE_THEMATIC_BREAK: {
                Glyphs rule;
                for (size_t i = 0; i < RoomIn(frame); ++i)
                    rule.push_back(Character("\u2500", where, 0));
                Emit(frame, std::move(rule), where);
                return;
            }
            default:
                if (IsType(node, "table")) return RenderTable(node, frame, where);
                // Other containers have no look of their own; their children are laid out in the
                // same frame.
                RenderChildren(node, frame, false);
        }
    }

    // One more level of lists and quotes, unless that is past kMaxNesting: then the block is
    // left out, with one warning for the document.
    bool Deeper(SourcePosition where) {
        // With 32 levels open, a list or quote one deeper is refused together with all it holds.
        if (block_depth_ >= kMaxNesting) {
            if (!depth_warned_) {
                Warn(where, "lists and quotes are nested more than " + std::to_string(kMaxNesting) +
                                " deep here: the deeper ones are left out");
                depth_warned_ = true;
            }
            return false;
        }
        ++block_depth_;
        return true;
    }

    void RenderHeading(cmark_node* node, Frame& frame, SourcePosition where) {
        // Found by the node itself and not by its text, which may occur more than once.
        const auto info = std::find_if(headings_.begin(), headings_.end(),
                                       [&](const HeadingInfo& h) { return h.node == node; });
        if (info == headings_.end()) return;
        // Set before the title is turned away, so that the lines below the title count as its
        // section.
        heading_ = size_t(info - headings_.begin());
        if (&*info == title_) return;  // the header line; its anchor is the first body line's
        const int level = info->level;
        const uint8_t emphasis = level <= 2   ? kEmphasisBold | kEmphasisUnderline
                                 : level == 3 ? kEmphasisBold
                                              : kEmphasisUnderline;
        Glyphs text;
        AppendInlines(node, emphasis, false, text);
        // Must come before the filling, so that the anchor lands on the heading's own first line.
        pending_anchors_.push_back(info->anchor);
        const size_t body_start = title_ ? 1 : 0;
        // Gives a heading its gap even where RenderChildren dropped it, after another heading or
        // in a tight list. The first body line gets none; with a title, the header line is not
        // counted as body.
        if (!pending_blank_ && lines_.size() > body_start) pending_blank_ = frame.rest;
        FillAndEmit(text, frame, where);
    }

    void RenderList(cmark_node* list, Frame& frame) {
        const bool ordered = cmark_node_get_list_type(list) == CMARK_ORDERED_LIST;
        const bool tight = cmark_node_get_list_tight(list) != 0;
        const int start = cmark_node_get_list_start(list);
        const char delimiter = cmark_node_get_list_delim(list) == CMARK_PAREN_DELIM ? ')' : '.';
        size_t items = 0;
        for (cmark_node* item = cmark_node_first_child(list); item; item = cmark_node_next(item))
            ++items;
        // The width of the last number, so that shorter ones are set to the right: a list of two
        // items from 9 ends at 10, the width is 2, and the markers are " 9. " and "10. ".
        const size_t number_width = std::to_string(start + int(items) - 1).size();
        int number = start;
        for (cmark_node* item = cmark_node_first_child(list); item;
             item = cmark_node_next(item), ++number) {
            const SourcePosition where = StartOf(item);
            std::string marker = "\u2219 ";
            if (ordered) {
                const std::string digits = std::to_string(number);
                marker = std::string(number_width - std::min(number_width, digits.size()), ' ') +
                         digits + delimiter + " ";
            }
            if (IsType(item, "tasklist"))
                marker += cmark_gfm_extensions_get_tasklist_item_checked(item) ? "[x] " : "[ ] ";
            Frame entry;
            entry.first = frame.Take();
            entry.rest = frame.rest;
            AppendAttached(entry.first, marker, where, 0);
            // Counts glyphs and not bytes: the bullet and its blank are four bytes of UTF-8 but
            // take two columns.
            AppendAttached(entry.rest, std::string(PlainGlyphs(marker, where).size(), ' '), where,
                           0);
            const size_t before = lines_.size();
            RenderChildren(item, entry, tight);
            // An item that rendered nothing still shows its marker on a line of its own.
            if (lines_.size() == before) Emit(entry, {}, where);
            // Settles the gap between this item and the next; the gap after the whole list is
            // decided by the RenderChildren call that holds the list.
            if (tight) {
                pending_blank_.reset();
            } else {
                pending_blank_ = frame.rest;
            }
        }
    }

    void RenderCode(cmark_node* node, Frame& frame, SourcePosition where) {
        std::string code = Literal(node);
        // The parser ends the code with a line end; left in, it would add an empty line at the
        // bottom.
        if (!code.empty() && code.back() == '\n') code.pop_back();
        if (code.empty()) return;
        int fence_length = 0, fence_offset = 0;
        char fence_char = 0;
        const bool fenced =
            cmark_node_get_fenced(node, &fence_length, &fence_offset, &fence_char) != 0;
        // The block's position is that of its opening fence, and the code starts one line below
        // it; indented code starts at the position itself.
        const size_t first_line = where.line + (fenced ? 1 : 0);
        size_t start = 0;
        // With "<=" a last empty line is kept: "a\n" gives "a" and then, from start 2 of size 2,
        // an empty line. After that start is 3 and the loop ends.
        for (size_t k = 0; start <= code.size(); ++k) {
            size_t end = code.find('\n', start);
            if (end == std::string::npos) end = code.size();
            const SourcePosition at{first_line + k, where.column};
            Glyphs line;
            AppendAttached(line, "  ", at, 0);
            Glyphs text;
            AppendText(text, code.substr(start, end - start), at, 0, TextKind::CodeBlock);
            line.insert(line.end(), text.begin(), text.end());
            // Emitted without filling, because wrapping would change the code; its line is not
            // marked as told, so a line that is too wide has not been reported here.
            Emit(frame, std::move(line), at);
            start = end + 1;
        }
    }

    void RenderTable(cmark_node* node, Frame& frame, SourcePosition where) {
        TableSource table;
        const uint16_t columns = cmark_gfm_extensions_get_table_columns(node);
        const uint8_t* align = cmark_gfm_extensions_get_table_alignments(node);
        for (uint16_t c = 0; align && c < columns; ++c) table.align.push_back(char(align[c]));
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) {
            // Goes in step with `rows`: one position for each row, the header row included.
            table.row_where.push_back(StartOf(row));
            std::vector<Glyphs> cells;
            for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell))
                cells.push_back(InlineGlyphs(cell, false));
            table.rows.push_back(std::move(cells));
        }
        const size_t room = RoomIn(frame);
        DrawnTable drawn = DrawTable(table, room);
        if (!drawn.fits) {
            Warn(where, "the table needs " + std::to_string(drawn.width) +
                            " columns even with its cells filled, and a line has " +
                            std::to_string(room) + " here: the screen cuts it");
        }
        // When the table does not fit, its lines are all marked as told, since the one warning
        // above speaks for the whole table.
        for (size_t i = 0; i < drawn.lines.size(); ++i)
            Emit(frame, std::move(drawn.lines[i]), drawn.line_where[i], !drawn.fits);
    }

    std::string_view source_;
    MarkdownSettings settings_;
    // Byte offset at which each source line starts; line n of the parser is entry n - 1.
    std::vector<size_t> line_starts_;
    SourcePosition last_place_;
    std::vector<HeadingInfo> headings_;
    // Points into headings_, which must not grow once this is set; null when no heading has level
    // 1.
    const HeadingInfo* title_ = nullptr;
    std::vector<LaidOutLine> lines_;
    // Unset means that no blank line is due; set, it holds the prefix glyphs of that line, which
    // may be none.
    std::optional<Glyphs> pending_blank_;
    std::vector<std::string> pending_anchors_;
    // Index into headings_ of the section being rendered, kNoHeading until the first heading is
    // reached.
    size_t heading_ = kNoHeading;
    // Counts the labels of the contents and the body together, so the body's first link goes on
    // where the contents stopped.
    unsigned labels_ = 0;
    std::set<size_t> html_lines_warned_;
    int block_depth_ = 0, inline_depth_ = 0;
    bool depth_warned_ = false;
    Diagnostics found_;
};

}  // namespace

MarkdownLayout LayOutMarkdown(std::string_view source, const MarkdownSettings& settings) {
    return Layouter(source, settings).Run();
}

}  // namespace selfdoc
