/*
 * Walks a document text once, byte by byte, and collects warnings and errors tied to places in the
 * author's source. The header line is checked first; then Visit sends each body byte to the column
 * count, the emphasis state or the link check, and EndLine reports what the line left open and
 * resets the state kept per line. Links also record which keys lead to which target, so that after
 * the walk a link without a key can be told of another way to its line. The findings are sorted
 * last, because the walk refers to them by index.
 */
#include "tools/bind_checks.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "console/cp437.h"
#include "console/virtual_pc.h"
#include "document/document_block.h"
#include "document/line_index.h"
#include "document/style_codes.h"
#include "tools/bind_document.h"

namespace selfdoc {

namespace {

constexpr size_t kColumns = size_t(kScreenColumns);
// The title row keeps its last column blank.
constexpr size_t kTitleColumns = kColumns - 1;
constexpr size_t kLastPick = size_t(kLastPickLine);
constexpr int kMenuPicks = kMenuPickEntries;
// Five digits keep the target at 99999 or below, so std::stoul cannot overflow on a long run of
// digits.
constexpr size_t kMaxTargetDigits = 5;

bool IsDigitByte(uint8_t c) { return c >= '0' && c <= '9'; }

std::string Glyph(uint8_t c) {
    std::string out;
    AppendUtf8(out, Cp437ToUnicode(c));
    return out;
}

// The three kinds of emphasis, each with its on and off code.
struct EmphasisKind {
    const char* name;
    StylePair codes;
    const char* off_markup;
};
// The order matters: TextChecker keeps the state of entry k in open_[k], so a fourth kind needs a
// larger open_ as well.
constexpr EmphasisKind kEmphasis[] = {
    {"underline", kUnderline, "{/u}"}, {"bold", kBold, "{/b}"}, {"italic", kItalic, "{/i}"}};

// Good for one Run: the walk leaves its state behind and the findings are moved out. It holds a
// view and references, so the text, the positions and the reported links must outlive it.
class TextChecker {
public:
    TextChecker(std::string_view text, const std::vector<SourcePosition>& where, uint8_t margin,
                const std::vector<size_t>& reported_links)
        : text_(text),
          where_(where),
          margin_(margin),
          reported_links_(reported_links),
          outline_(OutlineText(text)) {}

    Diagnostics Run() {
        size_t body_start = 0;
        if (outline_.header_mark != 0) {
            CheckHeaderLine();
            body_start = text_.find(char(kCarriageReturn)) + 1;
        }
        hidden_.assign(text_.size(), false);
        line_start_ = body_start;
        column_ = margin_;
        // Visit may take in several bytes and returns the last of them, so the loop's own step
        // lands on the next unread byte.
        for (size_t p = body_start; p < text_.size(); ++p) p = Visit(p);
        // A final CR has moved line_start_ to the end of the text already; this closes a last line
        // that has none.
        if (line_start_ < text_.size()) EndLine(text_.size());
        // Must follow the whole walk, since the other way to a line may be a link further down.
        NameOtherWaysIn();
        return std::move(found_);
    }

private:
    void Warn(size_t at, std::string message) {
        found_.push_back({where_[at], true, std::move(message)});
    }
    void Error(size_t at, std::string message) {
        found_.push_back({where_[at], false, std::move(message)});
    }

    void CheckHeaderLine() {
        const char mark = text_[0];
        // "please read this" is prose; a title usually starts with a capital or a blank.
        if (mark != '#' && text_.size() > 1 && text_[1] >= 'a' && text_[1] <= 'z') {
            const std::string allowed = mark == 'p' ? "printing is" : "printing and export are";
            Warn(0, std::string("the first line starts with '") + mark +
                        "', so it is a header line: the rest of it " + "becomes the title, and " +
                        allowed + " allowed; if it is text, begin the document with an " +
                        "empty line or a header line such as #Title");
        }
        // The width runs on to the end of the title for the message, while first_cut stays at the
        // first byte that starts beyond the title columns. A tab that starts inside them and runs
        // over is not marked itself.
        size_t width = 0, first_cut = kNone;
        for (size_t p = 1; p < text_.size() && text_[p] != char(kCarriageReturn); ++p) {
            if (width >= kTitleColumns && first_cut == kNone) first_cut = p;
            width += text_[p] == char(kTab) ? kTabWidth : 1;
        }
        if (first_cut != kNone) {
            Warn(first_cut, "the title is " + std::to_string(width) +
                                " columns wide; the title row shows " +
                                std::to_string(kTitleColumns) + " and cuts it from here");
        }
    }

    // Looks at the byte at p; returns the last byte it took in.
    size_t Visit(size_t p) {
        const uint8_t c = uint8_t(text_[p]);
        if (c == kCarriageReturn) {
            EndLine(p);
            return p;
        }
        if (c == kTab) {
            line_has_tab_ = true;
            Draw(p, kTabWidth);
        } else if (IsStyleByte(c)) {
            for (size_t k = 0; k < std::size(kEmphasis); ++k) {
                // A second on code does not move the position, so the warning points to where the
                // emphasis began.
                if (c == kEmphasis[k].codes.on && !open_[k].on) open_[k] = {true, p};
                if (c == kEmphasis[k].codes.off) open_[k].on = false;
            }
        } else if (c == kLinkMarker) {
            // The marker and its digits skip Draw, because they take up no column on the screen.
            return CheckLink(p);
        } else {
            Draw(p, 1);
        }
        return p;
    }

    // A visible byte `width` columns wide at p; the screen cuts what starts past its last column.
    void Draw(size_t p, size_t width) {
        if (column_ >= kColumns && first_cut_ == kNone) first_cut_ = p;
        column_ += width;
    }

    // Called with the index of the CR, or with the text's size for a last line without one; both
    // count as the end of the document in the emphasis message.
    void EndLine(size_t p) {
        const bool last = p + 1 >= text_.size();
        if (first_cut_ != kNone) {
            Warn(first_cut_, "the line is " + std::to_string(column_) + " columns wide" +
                                 (margin_ ? " with the left margin of " + std::to_string(margin_)
                                          : std::string()) +
                                 (line_has_tab_ ? " (a tab counts 8 blanks wherever it stands; "
                                                  "--expand-tabs lays tabs out at tab stops)"
                                                : std::string()) +
                                 ": the screen shows " + std::to_string(kColumns) +
                                 " and cuts it from here");
        }
        line_has_tab_ = false;
        for (size_t k = 0; k < std::size(kEmphasis); ++k) {
            Open& open = open_[k];
            if (!open.on) continue;
            const EmphasisKind& kind = kEmphasis[k];
            Warn(open.at,
                 std::string(kind.name) + " switched on here is still on at the end of the " +
                     (last ? "document" : "line") + "; switch it off with " + kind.off_markup +
                     " (byte " + std::to_string(kind.codes.off) + ") before the line ends");
            // Cleared so that one forgotten off code gives one warning, not another for each line
            // after it.
            open.on = false;
        }
        ++body_line_;
        std::fill(std::begin(label_column_), std::end(label_column_), 0);
        line_start_ = p + 1;
        column_ = margin_;
        first_cut_ = kNone;
    }

    // The link marker at p and the line number after it; returns the last digit's index.
    size_t CheckLink(size_t p) {
        // All the digits are taken in and marked hidden, but the target comes from the first five:
        // 1234567 is read as 12345.
        size_t end = p + 1;
        while (end < text_.size() && IsDigitByte(uint8_t(text_[end]))) hidden_[end++] = true;
        const std::string digits(text_.substr(p + 1, std::min(end - p - 1, kMaxTargetDigits)));
        const unsigned long target = digits.empty() ? 0 : std::stoul(digits);
        std::string reach = kNoKey;
        // Picks go to links in text order, and a link uses one up even when its label or target
        // turns out to be bad.
        if (body_line_ <= kLastPick && picks_ < kMenuPicks) {
            ++picks_;
            reach = "only Alt-" + std::to_string(picks_) + " (menu pick " + std::to_string(picks_) +
                    ") reaches it";
            // emplace keeps the first way found. Since this runs before CheckLabel, a link with
            // both a pick and a digit key is named by its pick.
            ways_in_.emplace(target, "Alt-" + std::to_string(picks_));
        }
        // CheckLabel adds at most one warning, so the old size is that warning's index. It stays
        // valid because findings are only appended until Run ends.
        const size_t warnings = found_.size();
        CheckLabel(p, reach, target);
        // A link no key reaches may lead where another does: that one is named at the end.
        if (found_.size() > warnings && reach == kNoKey) unreached_.push_back({warnings, target});
        const size_t lines = outline_.body_lines;
        // The search relies on reported_links being in ascending order.
        if (std::binary_search(reported_links_.begin(), reported_links_.end(), p)) {
            // Its anchor is missing, which is said already.
        } else if (digits.empty()) {
            Error(p, "a link marker (byte 15) without a line number after it");
        } else if (target < 1 || target > lines) {
            Error(p, "this link leads to line " + std::to_string(target) + ", but the body has " +
                         (lines == 0 ? "no lines" : "lines 1.." + std::to_string(lines)));
        }
        // Without digits this is p itself.
        return end - 1;
    }

    // The label is the byte before the marker, style codes passed over, as the reader reads it.
    // A link its digit key reaches is a way in to its target.
    void CheckLabel(size_t p, const std::string& reach, size_t target) {
        // Stops at the line's start, so a byte of the line before is not taken for a label.
        size_t k = p;
        while (k > line_start_ && IsStyleByte(uint8_t(text_[k - 1]))) --k;
        if (k == line_start_) {
            Warn(p, "this link has no label digit before it; " + reach);
            return;
        }
        const uint8_t label = uint8_t(text_[k - 1]);
        // Comes before the digit test: in "1", marker, "12", marker, "34" the second link follows
        // the hidden 2, which would otherwise pass as its label.
        if (hidden_[k - 1]) {
            Warn(p, "this link's label is a digit of the hidden line number before it; " + reach);
        } else if (label < '1' || label > '9') {
            Warn(p, "this link's label is '" + Glyph(label) + "', not a digit 1..9; " + reach);
        } else if (const size_t first = label_column_[label - '1']; first != 0) {
            // The digit key follows the first link on screen with that label.
            Warn(p, "the key " + Glyph(label) + " goes to the link labelled " + Glyph(label) +
                        " in column " + std::to_string(first) + " of this line, not to this one; " +
                        reach);
        } else {
            label_column_[label - '1'] = where_[k - 1].column;
            ways_in_.emplace(target, "the link labelled " + Glyph(label) + " in line " +
                                         std::to_string(where_[k - 1].line));
        }
    }

    // A link listed here added no way of its own, having neither a pick nor a usable label, so a
    // match is always another link.
    void NameOtherWaysIn() {
        for (const Unreached& link : unreached_) {
            const auto way = ways_in_.find(link.target);
            if (way == ways_in_.end()) continue;
            found_[link.warning].message += ", but " + way->second + " leads to the same line";
        }
    }

    // Marks that nothing has been cut yet; 0 would not do, being a valid index into the text.
    static constexpr size_t kNone = size_t(-1);
    static constexpr const char* kNoKey = "no key reaches it";
    struct Unreached {
        size_t warning;  // its index in found_
        size_t target;
    };
    struct Open {
        bool on = false;
        size_t at = 0;
    };

    std::string_view text_;
    const std::vector<SourcePosition>& where_;
    size_t margin_;
    const std::vector<size_t>& reported_links_;
    TextOutline outline_;
    Diagnostics found_;
    std::vector<bool> hidden_;  // the digits of link targets, which the screen does not show
    Open open_[3];
    size_t label_column_[9] = {};  // the source column of this line's first link labelled 1..9
    std::map<size_t, std::string> ways_in_;  // for a line, the first pick or key that leads there
    std::vector<Unreached> unreached_;
    // The margin counts as columns already used, so column_ starts each body line at margin_ and
    // not at 0.
    size_t line_start_ = 0, body_line_ = 1, column_ = 0, first_cut_ = kNone;
    int picks_ = 0;
    bool line_has_tab_ = false;
};

}  // namespace

Diagnostics CheckAuthorText(std::string_view text, const std::vector<SourcePosition>& where,
                            uint8_t left_margin, const std::vector<size_t>& reported_links) {
    Diagnostics found = TextChecker(text, where, left_margin, reported_links).Run();
    // Needed because an emphasis warning is found at the line's end but points back to where the
    // emphasis was switched on, perhaps before findings already recorded.
    SortByPosition(found);
    return found;
}

}  // namespace selfdoc
