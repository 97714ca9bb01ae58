// The programs the benchmark compares on one document: the reader (and, when asked, an older
// build of it), and less on the same text as UTF-8. For each: how it is started, what its screen
// must show with a given document line at the top, the keys whose output is measured and where
// each leaves it, and how it is ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/screen_expectations.h"

namespace selfdoc {

// The terminal's size: 80x25 for the main and large documents; the dense one runs at each size
// asked for.
struct BenchSize {
    int columns = 80;
    int rows = 25;
    std::string Name() const { return std::to_string(columns) + "x" + std::to_string(rows); }
};
constexpr const char* kBenchTerm = "xterm-256color";

// What the find and repeat steps look for: on two lines of the benchmark document only, ten
// lines apart, both below the first screen.
constexpr const char* kFindWord = "needle";
constexpr int kFirstFindLine = 40;
constexpr int kSecondFindLine = 50;

// One measured key. `before` is typed first without being counted (the find command, then its
// text); the key is a terminfo key capability (sent as the terminal sends
// it) or, when `capability` is empty, the bytes `literal`.
struct MeasuredStep {
    std::string figure;               // row name in the table
    std::vector<std::string> before;  // each part sent and left to settle in turn
    std::string capability;
    std::string literal;
    int top_after = 1;  // document line in the first text row afterwards
};

struct Contender {
    std::string name;
    TerminalOptions options;
    const char* quit_keys = "";
    // The whole screen with document line `top_line` in the first text row.
    std::function<std::vector<std::u32string>(int top_line)> frame;
    // Pressed in order from the first page.
    std::vector<MeasuredStep> steps;
    // Lines of the document a window of this program shows (less's window has one row more than
    // the reader's body), and the rows (0-based) that hold them.
    int window_lines = 0;
    int body_top = 0, body_bottom = 0;
};

// The benchmark document: 150 numbered lines of prose with tabs and box-drawing characters, and
// kFindWord on two of them.
NumberedDocument BenchDocument();
// A document of 6,999 lines, most of them empty, that nearly fills the reader's text area.
NumberedDocument LargeBenchDocument();
// 300 lines of prose, none empty, that nearly fill the reader's text area (about 9.9 KB), with
// kFindWord on the same two lines as the benchmark document: enough lines for a page at every
// size measured.
NumberedDocument DenseBenchDocument();
// 320 lines of notes: paragraphs of five lines of about 30 columns, each after an empty line,
// with kFindWord on the same two lines: most of each row is blank.
NumberedDocument ShortLineBenchDocument();

// The reader, bound to the document at reader_path, under `name`, on a terminal of `size`.
// `large` picks the steps of the large document (line and page moves only).
Contender ReaderContender(const std::string& name, const std::string& reader_path,
                          const NumberedDocument& document, bool large, BenchSize size = {});
// less at less_path on text_path, which holds the document's plain UTF-8 text. less gets a
// prompt with the same content as the reader's status row (position word, key summary, number
// of the bottom line), so that neither writes more on the bottom row.
Contender LessContender(const std::string& less_path, const std::string& text_path,
                        const NumberedDocument& document, bool large, BenchSize size = {});
// The less options used, for the report.
std::string LessOptionsText();

}  // namespace selfdoc
