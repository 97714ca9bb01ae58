/*
 * Turns the words of a command line into a BindOptions value, or into one message saying what is
 * wrong with them. A loop sorts the words into options, option values and operands, and stops at
 * the first mistake; Apply checks each value and stores it. Only after the loop are combinations
 * judged, since options may stand in any order around the operands. A set of the options already
 * met serves both to refuse repeats and to count what came with a read-only form. The rest
 * supplies the colour warnings, the help text and the version line.
 */
#include "tools/bind_options.h"

#include <charconv>
#include <regex>
#include <set>
#include <string_view>

#include "tools/markdown_source.h"

namespace selfdoc {

namespace {

// A decimal number with digits only (no sign, no blanks) in 0..maximum.
bool ParseNumber(std::string_view text, unsigned maximum, unsigned& value) {
    // The limit of three digits keeps the number far below what unsigned holds, so from_chars
    // cannot overflow and its result needs no check. Leading zeros count as digits: 007 is 7, but
    // 0255 is refused for its length. A maximum above 999 would not work here.
    if (text.empty() || text.size() > 3) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    // A number over the maximum has already been written to value by now, while the earlier
    // refusals leave value untouched. Callers must therefore not use value after false.
    return value <= maximum;
}

// Takes exactly three numbers 0..255 with a comma between them and cuts each from the front of
// text. For 79,15,14 the rounds see "79,15,14", "15,14" and "14". Nothing in settings changes
// unless all three are good.
bool ParseColours(std::string_view text, BlockContents& settings) {
    unsigned numbers[3];
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        const bool last = i == 2;
        // The first two rounds need a comma and the third must have none, so 79,15 and 79,15,14,1
        // both fail here. An empty part, as in 79,,14, gets past this line and is refused by
        // ParseNumber.
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseNumber(text.substr(0, comma), 255, numbers[i])) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    // The casts lose nothing, because ParseNumber has held each number to 255.
    settings.status_colour = uint8_t(numbers[0]);
    settings.normal_colour = uint8_t(numbers[1]);
    settings.highlight_colour = uint8_t(numbers[2]);
    return true;
}

// A language tag as a page's lang takes it: letters, then parts of letters and digits after
// hyphens (en, de, pt-BR, zh-Hant, es-419), each part at most 8 long.
bool IsLanguageTag(const std::string& tag) {
    // Being static, the pattern is compiled once, on the first call. regex_match needs the whole
    // tag to fit, so an empty tag, en_US and a trailing hyphen as in pt- all fail.
    static const std::regex kTag("[A-Za-z]{1,8}(-[A-Za-z0-9]{1,8})*");
    return std::regex_match(tag, kTag);
}

// This list and the one in IsFlag together decide which words the main loop knows, apart from --,
// the help and version words and --expand-tabs, which it handles earlier. A new option needs an
// entry in one of them and a branch in Apply: without the entry it is unknown, without the branch
// it is accepted and does nothing.
bool TakesValue(const std::string& option) {
    return option == "--viewer" || option == "--margin" || option == "--colours" ||
           option == "--show" || option == "--extract" || option == "--lang";
}

bool IsFlag(const std::string& option) {
    return option == "--raw" || option == "--force" || option == "--allow-print" ||
           option == "--allow-file" || option == "--strict" || option == "--utf8" ||
           option == "--markdown" || option == "--no-contents" || option == "--markup";
}

// A lone "-" and an empty word are operands. A negative number such as -5 counts as an option
// unless it stands as the value of the option before it.
bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// The widest tab stop distance --expand-tabs takes: a screen row.
constexpr unsigned kMaxTabStop = 80;
// The distance used when --expand-tabs comes without a number.
constexpr unsigned kDefaultTabStop = 8;
constexpr std::string_view kExpandTabs = "--expand-tabs";

// --expand-tabs or --expand-tabs=N; its value, the text after '=', goes to `value`.
bool IsExpandTabs(const std::string& word, std::string& value) {
    if (word == kExpandTabs) {
        value.clear();
        return true;
    }
    // rfind with position 0 tests for a prefix only. A word such as --expand-tabsX fits neither
    // form and ends up as an unknown option.
    if (word.rfind(std::string(kExpandTabs) + "=", 0) != 0) return false;
    // For "--expand-tabs=" the value is empty, just as for the bare word, so the caller has to
    // look at the word itself to tell the two apart.
    value = word.substr(kExpandTabs.size() + 1);
    return true;
}

// Applies one option with its value; returns what is wrong with the value, or empty.
std::string Apply(const std::string& option, const std::string& value, BindOptions& options) {
    // The option is a single word, so at most one of these branches acts. Flags ignore value and
    // cannot fail; the branches that take a value check it before they store it.
    if (option == "--raw") options.raw = true;
    if (option == "--force") options.force = true;
    if (option == "--strict") options.strict = true;
    if (option == "--utf8") options.utf8 = true;
    if (option == "--markdown") options.markdown = true;
    if (option == "--no-contents") options.no_contents = true;
    if (option == "--markup") options.markup = true;
    if (option == "--allow-print") options.settings.print_allowed = true;
    if (option == "--allow-file") options.settings.file_allowed = true;
    if (option == "--viewer") {
        if (value.empty()) return "--viewer needs a path";
        options.viewer = value;
    }
    if (option == "--margin") {
        unsigned margin = 0;
        if (!ParseNumber(value, 79, margin))
            return "--margin " + value + ": the margin must be a number 0..79";
        options.settings.left_margin = uint8_t(margin);
    }
    // The && keeps ParseColours from running, and from writing to settings, for any other option.
    if (option == "--colours" && !ParseColours(value, options.settings)) {
        return "--colours " + value +
               ": give three numbers 0..255 separated by commas, as 79,15,14";
    }
    if (option == "--lang") {
        if (!IsLanguageTag(value))
            return "--lang " + value + ": give a language tag, such as en, de, pt-BR or zh-Hant";
        options.lang = value;
    }
    if (option == "--show" || option == "--extract") {
        if (value.empty()) return option + " needs a file";
        // If both --show and --extract are given, the later one sets the mode and the file. That
        // does not get through: the count of options after the loop refuses the pair.
        options.mode = option == "--show" ? BindMode::Show : BindMode::Extract;
        options.inspected = value;
    }
    return "";
}

}  // namespace

// An empty error in the result means the command line is good. When there is an error, options may
// be partly filled and is not to be used.
ParsedOptions ParseBindOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    BindOptions& options = parsed.options;
    std::set<std::string> seen;
    std::vector<std::string> operands;
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // This test comes first so that after "--" even a word like --raw is taken as an operand.
        if (options_ended || !LooksLikeOption(word)) {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        // Returns at once, so words after --help or --version are not looked at, and missing
        // operands do not matter. A mistake before it is still reported instead.
        if (word == "--help" || word == "-h" || word == "--version") {
            options.mode = word == "--version" ? BindMode::Version : BindMode::Help;
            return parsed;
        }
        // Has to come before the test for unknown options, because --expand-tabs is in neither
        // list. Its value is part of the same word, so the next word is never taken for it.
        if (std::string tab_stop; IsExpandTabs(word, tab_stop)) {
            unsigned every = kDefaultTabStop;
            // The bare name is stored for both forms, so --expand-tabs followed by --expand-tabs=4
            // counts as a repeat.
            if (!seen.insert(std::string(kExpandTabs)).second) {
                parsed.error = "option --expand-tabs is given twice";
                return parsed;
            }
            // ParseNumber lets 0 through, so it is refused separately: in expand_tabs 0 means off,
            // and the tab expansion divides by this number.
            if (word != kExpandTabs && (!ParseNumber(tab_stop, kMaxTabStop, every) || every == 0)) {
                parsed.error = word + ": the tab stops must be a number of columns 1..80";
                return parsed;
            }
            options.expand_tabs = every;
            continue;
        }
        if (!TakesValue(word) && !IsFlag(word)) {
            parsed.error = "unknown option " + word + " (see --help)";
            return parsed;
        }
        // Options may follow the operands, as with most tools; "--" ends them.
        if (!seen.insert(word).second) {
            parsed.error = "option " + word + " is given twice";
            return parsed;
        }
        // --utf8 or --markup may stand between --extract and its FILE, as the usage shows it.
        if (word == "--extract" && i + 1 < arguments.size() &&
            (arguments[i + 1] == "--utf8" || arguments[i + 1] == "--markup")) {
            // Steps over the form word, so that the value taken below is FILE. In --extract --utf8
            // FILE, i moves to --utf8 here and to FILE there. The form is also put in seen, which
            // makes a second --utf8 later a repeat.
            const std::string& form = arguments[++i];
            if (!seen.insert(form).second) {
                parsed.error = "option " + form + " is given twice";
                return parsed;
            }
            Apply(form, "", options);
        }
        std::string value;
        if (TakesValue(word)) {
            if (i + 1 >= arguments.size()) {
                parsed.error = "option " + word + " needs a value (see --help)";
                return parsed;
            }
            // The next word is the value whatever it looks like: --viewer --raw takes --raw as the
            // path and does not set the raw flag.
            value = arguments[++i];
        }
        parsed.error = Apply(word, value, options);
        if (!parsed.error.empty()) return parsed;
    }
    // With --utf8 or --markup, seen may hold two options, --extract and the form; otherwise just
    // one. Giving both forms makes three and is refused below.
    const bool extract_source =
        options.mode == BindMode::Extract && (options.utf8 || options.markup);
    if (options.mode == BindMode::Show || options.mode == BindMode::Extract) {
        const std::string form = options.mode == BindMode::Show ? "--show" : "--extract";
        if (seen.size() > (extract_source ? 2u : 1u) || !operands.empty()) {
            parsed.error =
                form + " FILE reads one bound reader and takes no other options or operands" +
                (options.mode == BindMode::Extract ? " but one of --utf8 and --markup" : "");
        }
        return parsed;
    }
    // Only Bind mode gets this far, so either flag here was given without --extract. If both are
    // set, the message names --utf8.
    if (options.utf8 || options.markup) {
        parsed.error =
            std::string(options.utf8 ? "--utf8" : "--markup") + " goes with --extract FILE only";
        return parsed;
    }
    if (options.expand_tabs != 0 && options.raw) {
        parsed.error = "--expand-tabs does not go with --raw, which takes the bytes as they are";
        return parsed;
    }
    if (options.strict && options.raw) {
        parsed.error =
            "--strict has nothing to check with --raw, which takes the bytes as they are";
        return parsed;
    }
    if (options.markdown && options.raw) {
        parsed.error = "--markdown does not go with --raw, which takes the bytes as they are";
        return parsed;
    }
    // Checked before operands are indexed below, which relies on there being exactly two.
    if (operands.size() != 2) {
        parsed.error = "expected the two operands DOCUMENT and OUTPUT, got " +
                       std::to_string(operands.size()) + " (see --help)";
        return parsed;
    }
    options.document = operands[0];
    options.output = operands[1];
    // The document counts as Markdown by the option or by its name, but by its name only without
    // --raw. So --raw --no-contents with a .md document is refused too.
    if (options.no_contents &&
        !(options.markdown || (!options.raw && HasMarkdownName(operands[0])))) {
        parsed.error =
            "--no-contents goes with a Markdown DOCUMENT only (a .md or .markdown "
            "name, or --markdown)";
        return parsed;
    }
    return parsed;
}

// An attribute holds the text colour in its low four bits and the background in its high four. The
// default 79 is 4 * 16 + 15, colour 15 on 4, and passes; 17 is colour 1 on 1 and gets a message,
// as does 0. Messages come in the order of the table.
std::vector<std::string> ColourWarnings(const BlockContents& settings) {
    const struct {
        const char* what;
        uint8_t attr;
    } kColours[] = {{"the status row", settings.status_colour},
                    {"the body text", settings.normal_colour},
                    {"emphasis and the highlight", settings.highlight_colour}};
    std::vector<std::string> warnings;
    for (const auto& colour : kColours) {
        // The reader shows bit 7 as a bright background: the background is the high four bits.
        const unsigned fore = colour.attr & 15u, back = colour.attr >> 4;
        if (fore != back) continue;
        warnings.push_back("--colours: " + std::to_string(colour.attr) + " for " + colour.what +
                           " is colour " + std::to_string(fore) +
                           " on the same background: its text would be invisible");
    }
    return warnings;
}

// The raw string prints as it stands, so \t and \xNN reach the user as typed, and a parenthesis
// followed directly by a double quote would end it early. The ranges and defaults in it are plain
// text, repeated from the checks above: changing a limit such as 79 for the margin or 80 for the
// tab stops means changing it here as well.
std::string BindUsage() {
    return R"(Usage: selfdoc-bind [OPTIONS] DOCUMENT OUTPUT
       selfdoc-bind --show FILE
       selfdoc-bind --extract [--utf8 | --markup] FILE
       selfdoc-bind --help | --version

Writes to OUTPUT a copy of the reader with DOCUMENT embedded, and makes it executable.
DOCUMENT is UTF-8 text: every LF, CR LF or lone CR becomes one CR, a last line without
a line end gets one, and each character becomes its code page 437 byte (box drawing,
accented letters; the control characters 1..31 as themselves). It may hold at most 9999
bytes once converted and at most 6999 body lines, and must not contain "ZZZZZ".

Markup (not with --raw):
  {b} {/b}  {u} {/u}  {i} {/i}   emphasis on / off (bold, underline, italic on paper;
                                 the highlight colour on screen)
  {anchor NAME}                  marks its line as a link target; takes no column
  1{link NAME}                   a link labelled 1 to the line of {anchor NAME}
  2{link 42}                     a link labelled 2 to body line 42
  {{                             a literal {
A NAME is a letter followed by letters, digits, '-', '_' or '.'; names are case-sensitive.

Markdown (a .md or .markdown DOCUMENT, or --markdown; not with --raw) is laid out in 80
columns less the margin: the first level-1 heading as the title, a contents block of the
level-2 headings (the menu picks), emphasised headings with anchors named as GitHub names
them, filled paragraphs, lists, quotes, code blocks, tables in box characters; a link to
#heading becomes a numbered link, another shows its address. Raw HTML is left out with a
warning. The checks below apply to the result, with lines and columns in the Markdown.

Checks (not with --raw), with the line and column in DOCUMENT, errors and warnings
together in one run, in source order:
  errors (nothing is written): bytes that are not UTF-8, a character not in code page
    437, a symbol whose byte is one of the document's codes (such as the line end, the
    link marker or an emphasis switch), a link to an anchor that is not defined or to a
    line outside the body, an anchor defined twice, markup that is not known, a digit
    right after a link
  warnings (OUTPUT is written): a line wider than 80 columns (a tab counts 8 blanks),
    emphasis still on at a line end, a first line that becomes a header line though it
    reads as text, a link without a label digit 1..9 or whose digit an earlier link on
    its line has, in a printable document a symbol a printer takes as a command (such as
    a form feed or ESC), --allow-print/--allow-file that a header line overrides,
    --colours that hide their text, no body lines
  with --raw only the block's limits are checked, and line ends the reader does not
    take as meant (LF alone, or CR LF, whose LF shows as a glyph)

Options (before or after DOCUMENT and OUTPUT; "--" ends them):
  --viewer PATH      the reader to copy (default: selfdoc in the folder of selfdoc-bind)
  --raw              take DOCUMENT's bytes exactly as they are (code page 437, no
                     line-end change, no CR added, no markup, no checks)
  --strict           treat the warnings as errors: nothing is written
  --margin N         LeftMargin, the blank columns before each body line, 0..79 (default 0)
  --colours S,N,H    SavedColours: the status, normal and highlight attributes,
                     each 0..255 (default 79,15,14)
  --allow-print      store PrintAllowed = 1 } used only when the document has no header
  --allow-file       store FileAllowed = 1  } line; a header line decides them itself
  --expand-tabs[=N]  turn each tab into blanks up to the next tab stop, every N
                     columns (default 8), as an editor or a pager lays them out; without
                     it a tab shows as 8 blanks wherever it stands
  --force            replace OUTPUT if it exists
  --markdown         DOCUMENT is Markdown (CommonMark with tables), whatever its name;
                     a name ending in .md or .markdown says so by itself
  --no-contents      with Markdown: no contents block under the title
  --lang TAG         a web page reader's language, for screen readers and the
                     browser (its lang, as en, de or pt-BR; the page as built: en)
  -h, --help         show this text
  --version          show the version

--show FILE prints the document block of the bound reader FILE, one "name: value" a line:
  MarkerOffset   the file offset of the block marker "ZZZZZ"
  DocLength      the stored length: the text plus its closing byte
  TextLength     the bytes of text proper (DocLength - 1)
  LeftMargin     the stored left margin
  SavedColours   the stored status,normal,highlight attributes
  PrintAllowed   the stored flag, 0 or 1
  FileAllowed    the stored flag, 0 or 1
  HeaderLine     none, or the header line's mark: # (no output), f (file), p (printer)
  Title          the header line's title as UTF-8, a TAB as \t, other control bytes as
                 \xNN, a backslash as \\ (empty without a header line)
  BodyLines      the number of body lines, as the reader counts them
  Offers         what the reader's P command offers (printing and export, printing,
                 or neither) and why: a header line decides it, else the two flags

--extract FILE writes the document text of the bound reader FILE (code page 437, CR
line ends) to standard output, byte for byte. With --utf8 it writes a source to edit and
bind again: UTF-8, LF line ends, the emphasis codes, link markers and tabs as control
characters, and { as {{. With --markup the source is in the markup: {b} {/b} {u} {/u}
{i} {/i} for the emphasis codes, {link lineN} for a link to body line N with
{anchor lineN} at the start of that line, {{ for {, and the header line as it is.
Either binds back to the same block; where a text cannot, a warning says why.

Both fail, with a message, on a block whose DocLength is outside 2..10000 or whose
LeftMargin is over 79.

Exit status: 0 when OUTPUT is written (warnings or not) or a read-only form succeeds,
1 on any error.
)";
}

// Starting from a std::string lets + join the parts even if SELFDOC_VERSION is a plain literal.
// The line end is already part of the result.
std::string BindVersion() { return std::string("selfdoc-bind ") + SELFDOC_VERSION + "\n"; }

}  // namespace selfdoc
