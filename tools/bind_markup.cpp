#include "tools/bind_markup.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

#include "document/document_block.h"
#include "document/style_codes.h"
#include "tools/bind_document.h"
#include "tools/bind_encoding.h"

namespace selfdoc {

namespace {

struct Style {
    std::string_view word;
    uint8_t code;
};
// Matched whole and with case: {B} is unknown markup, while { b } works because Words drops the
// blanks.
constexpr Style kStyles[] = {{"u", kUnderline.on}, {"/u", kUnderline.off}, {"b", kBold.on},
                             {"/b", kBold.off},    {"i", kItalic.on},      {"/i", kItalic.off}};

// The reader reads at most this many digits of a link's line number.
constexpr size_t kMaxTargetDigits = 5;

// A link waiting for its number. `marker` counts in the text before any numbers are put in. One of
// `name` and `line_number` is filled, the other stays empty.
struct LinkReference {
    size_t marker = 0;        // index of the link marker in the text
    std::string name;         // the anchor, or empty for a line number
    std::string line_number;  // without leading zeros
    std::string token;        // as typed, for messages
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

bool IsName(std::string_view word) {
    if (word.empty() || !IsLetter(word[0])) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return IsLetter(c) || IsDigitChar(c) || c == '-' || c == '_' || c == '.';
    });
}

bool IsNumber(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), IsDigitChar);
}

// Splits at blanks and tabs; a run of them gives no empty word. The words are views into `text`
// and last only as long as it does.
std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (size_t i = 0; i < text.size();) {
        if (text[i] == ' ' || text[i] == char(kTab)) {
            ++i;
            continue;
        }
        const size_t end = std::min(text.find_first_of(std::string_view(" \t", 2), i), text.size());
        words.push_back(text.substr(i, end - i));
        i = end;
    }
    return words;
}

std::optional<uint8_t> StyleCode(std::string_view word) {
    for (const Style& style : kStyles) {
        if (style.word == word) return style.code;
    }
    return std::nullopt;
}

std::string NameRule(std::string_view word) {
    std::string rule(1, '\'');
    rule.append(word).append(
        "' is not an anchor name: a name is a letter followed by letters, digits, '-', '_' or '.'");
    return rule;
}

// Setting bit 0x20 turns 'A' (0x41) into 'a' (0x61) and leaves digits, '-' and '.' as they are.
bool SameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20) && IsLetter(x) == IsLetter(y);
           });
}

class MarkupReader {
public:
    MarkupReader(std::string_view in, const std::vector<SourcePosition>& where)
        : in_(in), in_where_(where) {}

    // The order is fixed: Resolve needs the header_ that CheckFirstLine sets. Call it once, as
    // out_ is moved away.
    MarkedText Read() {
        for (size_t i = 0; i < in_.size();) i = Step(i);
        CheckFirstLine();
        Resolve();
        return std::move(out_);
    }

private:
    // The source position of in_[i].
    SourcePosition At(size_t i) const {
        return i < in_where_.size() ? in_where_[i] : SourcePosition{};
    }

    // Handles what starts at in_[i]; returns where the next thing starts.
    size_t Step(size_t i) {
        const char c = in_[i];
        if (c != '{') {
            Emit(c, At(i));
            return i + 1;
        }
        // Tested before markup, so "{{b}" comes out as the literal text "{b}", its '}' being an
        // ordinary character.
        if (in_.compare(i, 2, "{{") == 0) {
            Emit('{', At(i));
            return i + 2;
        }
        const size_t line_end = in_.find(char(kCarriageReturn), i);
        const size_t close = in_.find('}', i);
        // A mark must close on its own line. On a last line without a CR line_end is npos, the
        // largest value, so any '}' found will do.
        if (close == std::string_view::npos || close > line_end) {
            Error(At(i),
                  "'{' starts markup, but no '}' closes it on this line; write {{ for a literal {");
            return i + 1;
        }
        Token(in_.substr(i, close + 1 - i), At(i));
        return close + 1;
    }

    void Token(std::string_view token, SourcePosition at) {
        const std::vector<std::string_view> words = Words(token.substr(1, token.size() - 2));
        const std::string shown = EchoSource(token);
        const std::string keyword(words.empty() ? std::string_view() : words[0]);
        if (at.line == 1) first_line_markup_.push_back({at, false, shown});
        if (words.size() == 1 && StyleCode(keyword)) {
            Emit(char(*StyleCode(keyword)), at);
            return;
        }
        if (keyword != "link" && keyword != "anchor") {
            Error(at, "unknown markup " + shown + "; the markup is " + kMarkupSummary);
            return;
        }
        if (words.size() != 2) {
            Error(
                at,
                shown +
                    (keyword == "link"
                         ? ": write {link NAME} or {link LINE}, with one anchor name or line number"
                         : ": write {anchor NAME}, with one name"));
            return;
        }
        if (keyword == "anchor") {
            DefineAnchor(words[1], shown, at);
            return;
        }
        Link(words[1], shown, at);
    }

    void Link(std::string_view target, const std::string& token, SourcePosition at) {
        LinkReference link{out_.text.size(), "", "", token};
        if (IsNumber(target)) {
            // Drops leading zeros but keeps one digit: "007" becomes "7", and "000", where the
            // search finds nothing, becomes "0". Only the length of what is left is checked, so
            // "0000012" passes as "12".
            const size_t first = std::min(target.find_first_not_of('0'), target.size() - 1);
            link.line_number = std::string(target.substr(first));
            if (link.line_number.size() > kMaxTargetDigits) {
                Error(at, token + ": there is no line " + link.line_number +
                              " (a document has at most " + std::to_string(kMaxBodyLines) +
                              " body lines)");
                return;
            }
        } else if (IsName(target)) {
            link.name = std::string(target);
        } else {
            Error(at, token + ": " + NameRule(EchoSource(target)));
            return;
        }
        // link.marker was taken before this byte was added, so it is the marker's own index. A
        // link refused above leaves neither a marker nor an entry in links_.
        Emit(char(kLinkMarker), at);
        links_.push_back(std::move(link));
    }

    void DefineAnchor(std::string_view name, const std::string& token, SourcePosition at) {
        if (IsNumber(name)) {
            Error(at, token + ": an anchor name starts with a letter ({link " + std::string(name) +
                          "} leads to line " + std::string(name) + " without one)");
            return;
        }
        if (!IsName(name)) {
            Error(at, token + ": " + NameRule(EchoSource(name)));
            return;
        }
        // An anchor adds no byte to the text; its source line is all that is kept. emplace does
        // not overwrite, so links to a name defined twice lead to the first.
        const auto [it, added] = anchors_.emplace(std::string(name), at);
        if (!added) {
            Error(at, "anchor '" + std::string(name) + "' is defined twice; the first is on line " +
                          std::to_string(it->second.line));
        }
    }

    // A header line is the title row, which shows codes as symbols and is no link target.
    void CheckFirstLine() {
        const char mark = out_.text.empty() ? 0 : out_.text[0];
        // Judged on the text after markup, which is what the document will hold.
        if (OutlineText(out_.text).header_mark == 0) return;
        header_ = true;
        for (const Diagnostic& token : first_line_markup_) {
            Error(token.where, token.message + " in the header line: line 1 starts with '" +
                                   std::string(1, mark) +
                                   "' and is the title, where markup does not work");
        }
    }

    // Puts each link's line number after its marker.
    void Resolve() {
        std::string text;
        std::vector<SourcePosition> where;
        size_t copied = 0;
        for (const LinkReference& link : links_) {
            const bool joined = DigitAfter(link);
            text.append(out_.text, copied, link.marker + 1 - copied);
            where.insert(where.end(), out_.where.begin() + long(copied),
                         out_.where.begin() + long(link.marker + 1));
            copied = link.marker + 1;
            const std::string digits = link.name.empty() ? link.line_number : AnchorLine(link);
            // The digits are not added yet, so the last byte is the marker and this is its index
            // in the new text.
            if (joined || digits.empty()) out_.reported_links.push_back(text.size() - 1);
            // The digits take the position of their link, so that `where` still has one entry for
            // each byte.
            text += digits;
            where.insert(where.end(), digits.size(), out_.where[link.marker]);
        }
        text.append(out_.text, copied);
        where.insert(where.end(), out_.where.begin() + long(copied), out_.where.end());
        out_.text = std::move(text);
        out_.where = std::move(where);
    }

    // The reader takes every digit after the marker as part of the line number: the next byte
    // that goes out after the link (marks between take no column) must be no digit. Returns
    // whether one is, which is reported.
    bool DigitAfter(const LinkReference& link) {
        const size_t next = link.marker + 1;
        if (next >= out_.text.size() || !IsDigitChar(out_.text[next])) return false;
        Error(out_.where[next], "this digit after " + link.token +
                                    " would join the link's hidden line number; put another "
                                    "character between them");
        return true;
    }

    // The body line number of the link's anchor; reports an anchor that is not there. Empty when
    // there is none, or when it stands in the header line, which is reported already.
    std::string AnchorLine(const LinkReference& link) {
        const auto it = anchors_.find(link.name);
        if (it != anchors_.end() && header_ && it->second.line == 1) return "";
        if (it != anchors_.end()) return std::to_string(it->second.line - (header_ ? 1 : 0));
        std::string message =
            link.token + ": there is no {anchor " + link.name + "} in the document";
        for (const auto& [name, at] : anchors_) {
            if (SameLetters(name, link.name))
                message += " (there is {anchor " + name + "}; names are case-sensitive)";
        }
        Error(out_.where[link.marker], message);
        return "";
    }

    // Adds to both together, so that an index into the text also finds its source position.
    void Emit(char c, SourcePosition at) {
        out_.text += c;
        out_.where.push_back(at);
    }
    void Error(SourcePosition at, std::string message) {
        out_.diagnostics.push_back({at, false, std::move(message)});
    }

    std::string_view in_;
    const std::vector<SourcePosition>& in_where_;
    MarkedText out_;
    std::vector<LinkReference> links_;
    std::map<std::string, SourcePosition> anchors_;
    std::vector<Diagnostic> first_line_markup_;  // line 1's markup, with the token as the message
    bool header_ = false;
};

}  // namespace

MarkedText ApplyMarkup(std::string_view cp437, const std::vector<SourcePosition>& where) {
    MarkedText marked = MarkupReader(cp437, where).Read();
    // Header and link mistakes are found after the first pass, though they may stand earlier in
    // the source than those it reported.
    SortByPosition(marked.diagnostics);
    return marked;
}

}  // namespace selfdoc
