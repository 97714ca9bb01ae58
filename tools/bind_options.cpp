#include "tools/bind_options.h"

#include <charconv>
#include <set>
#include <string_view>

namespace {

// A decimal number with digits only (no sign, no blanks) in 0..maximum.
bool ParseNumber(std::string_view text, unsigned maximum, unsigned& value) {
    if (text.empty() || text.size() > 3) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value <= maximum;
}

bool ParseColours(std::string_view text, BlockContents& settings) {
    unsigned numbers[3];
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        const bool last = i == 2;
        if (last != (comma == std::string_view::npos)) return false;
        if (!ParseNumber(text.substr(0, comma), 255, numbers[i])) return false;
        if (!last) text.remove_prefix(comma + 1);
    }
    settings.status_colour = uint8_t(numbers[0]);
    settings.normal_colour = uint8_t(numbers[1]);
    settings.highlight_colour = uint8_t(numbers[2]);
    return true;
}

bool TakesValue(const std::string& option) {
    return option == "--viewer" || option == "--margin" || option == "--colours" || option == "--show" ||
           option == "--extract";
}

bool IsFlag(const std::string& option) {
    return option == "--raw" || option == "--force" || option == "--allow-print" || option == "--allow-file";
}

bool LooksLikeOption(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// Applies one option with its value; returns what is wrong with the value, or empty.
std::string Apply(const std::string& option, const std::string& value, BindOptions& options) {
    if (option == "--raw") options.raw = true;
    if (option == "--force") options.force = true;
    if (option == "--allow-print") options.settings.print_allowed = true;
    if (option == "--allow-file") options.settings.file_allowed = true;
    if (option == "--viewer") {
        if (value.empty()) return "--viewer needs a path";
        options.viewer = value;
    }
    if (option == "--margin") {
        unsigned margin = 0;
        if (!ParseNumber(value, 79, margin)) return "--margin " + value + ": the margin must be a number 0..79";
        options.settings.left_margin = uint8_t(margin);
    }
    if (option == "--colours" && !ParseColours(value, options.settings)) {
        return "--colours " + value + ": give three numbers 0..255 separated by commas, as 79,15,14";
    }
    if (option == "--show" || option == "--extract") {
        if (value.empty()) return option + " needs a file";
        options.mode = option == "--show" ? BindMode::Show : BindMode::Extract;
        options.inspected = value;
    }
    return "";
}

}  // namespace

ParsedOptions ParseBindOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    BindOptions& options = parsed.options;
    std::set<std::string> seen;
    std::vector<std::string> operands;
    bool options_ended = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (options_ended || !LooksLikeOption(word)) {
            operands.push_back(word);
            continue;
        }
        if (word == "--") {
            options_ended = true;
            continue;
        }
        if (word == "--help") {
            options.mode = BindMode::Help;
            return parsed;
        }
        if (!TakesValue(word) && !IsFlag(word)) {
            parsed.error = "unknown option " + word + " (see --help)";
            return parsed;
        }
        if (!operands.empty()) {
            parsed.error = "option " + word + " after the operands: options go before DOCUMENT and OUTPUT";
            return parsed;
        }
        if (!seen.insert(word).second) {
            parsed.error = "option " + word + " is given twice";
            return parsed;
        }
        std::string value;
        if (TakesValue(word)) {
            if (i + 1 >= arguments.size()) {
                parsed.error = "option " + word + " needs a value (see --help)";
                return parsed;
            }
            value = arguments[++i];
        }
        parsed.error = Apply(word, value, options);
        if (!parsed.error.empty()) return parsed;
    }
    if (options.mode == BindMode::Show || options.mode == BindMode::Extract) {
        const std::string form = options.mode == BindMode::Show ? "--show" : "--extract";
        if (seen.size() > 1 || !operands.empty()) {
            parsed.error = form + " FILE reads one bound reader and takes no other options or operands";
        }
        return parsed;
    }
    if (operands.size() != 2) {
        parsed.error = "expected the two operands DOCUMENT and OUTPUT, got " + std::to_string(operands.size()) +
                       " (see --help)";
        return parsed;
    }
    options.document = operands[0];
    options.output = operands[1];
    return parsed;
}

std::string BindUsage() {
    return R"(Usage: selfdoc-bind [OPTIONS] DOCUMENT OUTPUT
       selfdoc-bind --show FILE
       selfdoc-bind --extract FILE

Writes to OUTPUT a copy of the reader with DOCUMENT embedded, and makes it executable.
DOCUMENT is UTF-8 text: every LF, CR LF or lone CR becomes one CR, a last line without
a line end gets one, and each character becomes its code page 437 byte (box drawing,
accented letters; the control characters 1..31 as themselves). It may hold at most 9999
bytes once converted and at most 6999 body lines, and must not contain "ZZZZZ".

Options (before DOCUMENT and OUTPUT):
  --viewer PATH      the reader to copy (default: selfdoc in the folder of selfdoc-bind)
  --raw              take DOCUMENT's bytes exactly as they are (code page 437, no
                     line-end change, no CR added)
  --margin N         LeftMargin, the blank columns before each body line, 0..79 (default 0)
  --colours S,N,H    SavedColours: the status, normal and highlight attributes,
                     each 0..255 (default 79,15,14)
  --allow-print      store PrintAllowed = 1 } used only when the document has no header
  --allow-file       store FileAllowed = 1  } line; a header line decides them itself
  --force            replace OUTPUT if it exists
  --help             show this text

--show FILE prints the document block of the bound reader FILE, one "name: value" a line:
  MarkerOffset   the file offset of the block marker "ZZZZZ"
  DocLength      the stored length: the text plus its closing byte
  TextLength     the bytes of text proper (DocLength - 1)
  LeftMargin     the stored left margin
  SavedColours   the stored status,normal,highlight attributes
  PrintAllowed   the stored flag, 0 or 1
  FileAllowed    the stored flag, 0 or 1
  HeaderLine     none, or the header line's mark: # (no output), f (file), p (printer)
  Title          the header line's title as UTF-8 (empty without a header line)
  BodyLines      the number of body lines, as the reader counts them

--extract FILE writes the document text of the bound reader FILE (code page 437, CR
line ends) to standard output, byte for byte.
)";
}
