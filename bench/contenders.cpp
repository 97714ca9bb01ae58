#include "bench/contenders.h"

#include <cstdio>
#include <string_view>

namespace selfdoc {

namespace {

// The reader's key summary. less shows characters outside ASCII in a prompt as escapes, so its
// prompt has "^/v" for the two arrows (4 bytes fewer on each prompt redraw than the UTF-8 arrows).
constexpr const char* kKeySummary = "<F>ind, <R>epeat, F1: Help, ^/v,PgUp/Dn,Hm/End, Esc: quit";

const char* const kWords[] = {
    "the", "reader", "shows",   "its",  "own",   "document", "on",    "a",    "text", "screen",
    "of",  "eighty", "columns", "and",  "every", "glyph",    "comes", "from", "code", "page",
    "437", "so",     "frames",  "stay", "drawn", "as",       "they",  "were", "meant"};

// -S: cut long lines as the reader does; -L: no input preprocessor; -P: the prompt below.
// In the prompt, "?e...:...." picks the text by end of file and %lb is the bottom line's number;
// '.' and ':' are escaped where they are text.
const char* const kLessPrompt =
    "-Ps?e End   : More\\.\\..         <F>ind, <R>epeat, F1\\: Help, ^/v,PgUp/Dn,Hm/End, Esc\\: "
    "quit %lb";

// The line moves, then find and repeat: the reader shows a found line on its 11th body row,
// less on its first row, so both move the page by the ten lines between the two occurrences.
std::vector<MeasuredStep> Steps(const NumberedDocument& document, int window_lines, int page,
                                int found_row, bool large, const char* find_key,
                                const char* repeat_key) {
    const int last_top = document.line_count - window_lines + 1;
    std::vector<MeasuredStep> steps = {
        {"line down", {}, "kcud1", "", 2},      {"line up", {}, "kcuu1", "", 1},
        {"page down", {}, "knp", "", 1 + page}, {"page up", {}, "kpp", "", 1},
        {"End", {}, "kend", "", last_top},      {"Home", {}, "khome", "", 1},
    };
    if (!large) {
        steps.push_back({"find", {find_key, kFindWord}, "", "\r", kFirstFindLine - found_row + 1});
        steps.push_back({"repeat", {}, "", repeat_key, kSecondFindLine - found_row + 1});
    }
    return steps;
}

// A numbered line with what both word documents have (a tab, a frame line and box drawing now and
// then, the find word on its two lines), filled with words to `length` bytes; every 9th line
// ends in `shade`. `word` is the next word to use.
std::string WordLine(int line, size_t length, std::string_view shade, size_t& word) {
    std::string bytes = LineLabel(line) + " ";
    if (line % 7 == 0) bytes += "\t";
    if (line % 5 == 0) bytes += "\xB3 ";               // │
    if (line % 11 == 0) bytes += "\xC4\xC4\xC4\xC4 ";  // ────
    if (line == kFirstFindLine || line == kSecondFindLine) bytes += std::string(kFindWord) + " ";
    while (bytes.size() < length) {
        bytes += kWords[word++ % std::size(kWords)];
        bytes += ' ';
    }
    if (line % 9 == 0) bytes += shade;
    while (bytes.back() == ' ') bytes.pop_back();
    return bytes;
}

// Line `line` of the document holds `bytes`, shown as a plain line without its trailing blanks.
void SetPlainLine(NumberedDocument& document, int line, const std::string& bytes) {
    std::u32string row = PlainLineRow(bytes);
    while (!row.empty() && row.back() == U' ') row.pop_back();
    document.special[line] = {bytes, ToUtf8(row)};
}

}  // namespace

NumberedDocument BenchDocument() {
    NumberedDocument document;
    document.has_header = false;
    document.line_count = 150;
    size_t word = 0;
    for (int line = 1; line <= document.line_count; ++line)
        SetPlainLine(document, line, WordLine(line, 52, "\xDB\xDB\xB1\xB0", word));  // █▒░
    return document;
}

NumberedDocument LargeBenchDocument() {
    NumberedDocument document;
    document.has_header = false;
    document.line_count = 6999;
    // 6,999 line ends and a numbered line every 25th: 9,519 of the 9,999 bytes the reader holds.
    for (int line = 1; line <= document.line_count; ++line) {
        const std::string bytes = line % 25 == 1 ? LineLabel(line) : "";
        document.special[line] = {bytes, bytes};
    }
    return document;
}

NumberedDocument DenseBenchDocument() {
    NumberedDocument document;
    document.has_header = false;
    document.line_count = 300;
    size_t word = 0;
    for (int line = 1; line <= document.line_count; ++line) {
        // Lines of 12 to 48 bytes, 32 on average, so that 300 of them fill the block.
        const size_t length = 12 + size_t(line * 17 % 37);
        SetPlainLine(document, line, WordLine(line, length, "\xDB\xB1\xB0", word));  // █▒░
    }
    return document;
}

NumberedDocument ShortLineBenchDocument() {
    NumberedDocument document;
    document.has_header = false;
    document.line_count = 320;
    size_t word = 0;
    for (int line = 1; line <= document.line_count; ++line) {
        // Paragraphs of five lines of 24 to 36 bytes, 30 on average, each after an empty line.
        if (line % 6 == 0) {
            document.special[line] = {"", ""};
            continue;
        }
        const size_t length = 24 + size_t(line * 7 % 13);
        SetPlainLine(document, line, WordLine(line, length, "\xB1\xB0", word));  // ▒░
    }
    return document;
}

Contender ReaderContender(const std::string& name, const std::string& reader_path,
                          const NumberedDocument& document, bool large, BenchSize size) {
    Contender reader;
    reader.name = name;
    reader.options.program = reader_path;
    reader.options.term = kBenchTerm;
    reader.options.rows = size.rows;
    reader.options.columns = size.columns;
    reader.quit_keys = "\x1b";
    const int rows = size.rows;
    reader.frame = [document, rows](int top_line) { return Frame(document, rows, top_line); };
    // A body of all rows but two: page down keeps one line, End puts the last line in the bottom
    // row.
    reader.window_lines = rows - 2;
    reader.body_top = 1;
    reader.body_bottom = rows - 2;
    reader.steps =
        Steps(document, reader.window_lines, reader.window_lines - 1, 11, large, "F", "R");
    return reader;
}

Contender LessContender(const std::string& less_path, const std::string& text_path,
                        const NumberedDocument& document, bool large, BenchSize size) {
    Contender less;
    less.name = "less";
    less.options.program = less_path;
    less.options.arguments = {"-S", "-L", kLessPrompt, text_path};
    less.options.term = kBenchTerm;
    less.options.rows = size.rows;
    less.options.columns = size.columns;
    const int rows = size.rows;
    // No user settings, no history file.
    less.options.environment = {"LESS=", "LESSHISTFILE=-", "LESSKEYIN=/dev/null",
                                "LESSKEY=/dev/null"};
    less.quit_keys = "q";
    less.frame = [document, rows](int top_line) {
        std::vector<std::u32string> screen;
        for (int row = 0; row < rows - 1; ++row) {
            const int line = top_line + row;
            screen.push_back(ScreenRow(line <= document.line_count ? document.Shown(line) : ""));
        }
        const int bottom = top_line + rows - 2;
        screen.push_back(
            ScreenRow(std::string(bottom >= document.line_count ? " End   " : " More..") +
                      "         " + kKeySummary + " " + std::to_string(bottom)));
        return screen;
    };
    // A window of all rows but the prompt: page down moves a whole window.
    less.window_lines = rows - 1;
    less.body_top = 0;
    less.body_bottom = rows - 2;
    less.steps = Steps(document, less.window_lines, less.window_lines, 1, large, "/", "n");
    return less;
}

std::string LessOptionsText() { return std::string("-S -L '") + kLessPrompt + "'"; }

}  // namespace selfdoc
