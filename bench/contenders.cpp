#include "bench/contenders.h"

#include <cstdio>

const std::vector<MeasuredKey> kMeasuredKeys = {
    {"line down", "kcud1"}, {"line up", "kcuu1"}, {"page down", "knp"},
    {"page up", "kpp"},     {"End", "kend"},      {"Home", "khome"},
};

namespace {

// The reader's key summary. less shows characters outside ASCII in a prompt as escapes, so its
// prompt has "^/v" for the two arrows (4 bytes fewer on each prompt redraw than the UTF-8 arrows).
constexpr const char* kKeySummary = "<F>ind, <R>epeat, F1: Help, ^/v,PgUp/Dn,Hm/End, Esc: quit";

const char* const kWords[] = {"the", "reader", "shows", "its", "own", "document", "on", "a", "text", "screen",
                              "of", "eighty", "columns", "and", "every", "glyph", "comes", "from", "code", "page",
                              "437", "so", "frames", "stay", "drawn", "as", "they", "were", "meant"};

// -S: cut long lines as the reader does; -L: no input preprocessor; -P: the prompt below.
// In the prompt, "?e...:...." picks the text by end of file and %lb is the bottom line's number;
// '.' and ':' are escaped where they are text.
const char* const kLessPrompt =
    "-Ps?e End   : More\\.\\..         <F>ind, <R>epeat, F1\\: Help, ^/v,PgUp/Dn,Hm/End, Esc\\: quit %lb";

}  // namespace

NumberedDocument BenchDocument() {
    NumberedDocument document;
    document.has_header = false;
    document.line_count = 150;
    size_t word = 0;
    for (int line = 1; line <= document.line_count; ++line) {
        std::string bytes = LineLabel(line) + " ";
        if (line % 7 == 0) bytes += "\t";
        if (line % 5 == 0) bytes += "\xB3 ";             // │
        if (line % 11 == 0) bytes += "\xC4\xC4\xC4\xC4 ";  // ────
        while (bytes.size() < 52) {
            bytes += kWords[word++ % std::size(kWords)];
            bytes += ' ';
        }
        if (line % 9 == 0) bytes += "\xDB\xDB\xB1\xB0";    // █▒░ shading
        while (bytes.back() == ' ') bytes.pop_back();
        std::u32string row = PlainLineRow(bytes);
        while (!row.empty() && row.back() == U' ') row.pop_back();
        document.special[line] = {bytes, ToUtf8(row)};
    }
    return document;
}

Contender ReaderContender(const std::string& reader_path, const NumberedDocument& document) {
    Contender reader;
    reader.name = "selfdoc";
    reader.options.program = reader_path;
    reader.options.term = kBenchTerm;
    reader.options.rows = kBenchRows;
    reader.options.columns = kBenchColumns;
    reader.quit_keys = "\x1b";
    reader.frame = [document](int top_line) { return Frame(document, kBenchRows, top_line); };
    // A body of 23 rows: page down keeps one line, End puts the last line in the bottom row.
    const int last_top = document.line_count - (kBenchRows - 3);
    reader.top_after_key = {2, 1, kBenchRows - 2, 1, last_top, 1};
    return reader;
}

Contender LessContender(const std::string& less_path, const std::string& text_path, const NumberedDocument& document) {
    Contender less;
    less.name = "less";
    less.options.program = less_path;
    less.options.arguments = {"-S", "-L", kLessPrompt, text_path};
    less.options.term = kBenchTerm;
    less.options.rows = kBenchRows;
    less.options.columns = kBenchColumns;
    // No user settings, no history file.
    less.options.environment = {"LESS=", "LESSHISTFILE=-", "LESSKEYIN=/dev/null", "LESSKEY=/dev/null"};
    less.quit_keys = "q";
    less.frame = [document](int top_line) {
        std::vector<std::u32string> rows;
        for (int row = 0; row < kBenchRows - 1; ++row) {
            const int line = top_line + row;
            rows.push_back(ScreenRow(line <= document.line_count ? document.Shown(line) : ""));
        }
        const int bottom = top_line + kBenchRows - 2;
        rows.push_back(ScreenRow(std::string(bottom >= document.line_count ? " End   " : " More..") + "         " +
                                 kKeySummary + " " + std::to_string(bottom)));
        return rows;
    };
    // A window of 24 lines: page down moves a whole window.
    const int last_top = document.line_count - (kBenchRows - 2);
    less.top_after_key = {2, 1, kBenchRows, 1, last_top, 1};
    return less;
}

std::string LessOptionsText() { return std::string("-S -L '") + kLessPrompt + "'"; }
