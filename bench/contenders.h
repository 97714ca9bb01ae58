// The two programs the benchmark compares on one document: the reader, and less on the same
// text as UTF-8. For each: how it is started, what its screen must show with a given document
// line at the top, where each measured key leaves it, and how it is ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/screen_expectations.h"

constexpr int kBenchRows = 25;
constexpr int kBenchColumns = 80;
constexpr const char* kBenchTerm = "xterm-256color";

// The keys whose output is measured, in the order they are pressed.
struct MeasuredKey {
    const char* figure;      // row name in the table
    const char* capability;  // terminfo key
};
extern const std::vector<MeasuredKey> kMeasuredKeys;

struct Contender {
    std::string name;
    TerminalOptions options;
    const char* quit_keys = "";
    // The whole screen with document line `top_line` in the first text row.
    std::function<std::vector<std::u32string>(int top_line)> frame;
    // The top line after each of kMeasuredKeys, pressed in order from the first page.
    std::vector<int> top_after_key;
};

// The benchmark document: 150 numbered lines of prose with tabs and box-drawing characters.
NumberedDocument BenchDocument();

// The reader, bound to the document at reader_path.
Contender ReaderContender(const std::string& reader_path, const NumberedDocument& document);
// less at less_path on text_path, which holds the document's plain UTF-8 text. less gets a
// prompt with the same content as the reader's status row (position word, key summary, number
// of the bottom line), so that neither writes more on the bottom row.
Contender LessContender(const std::string& less_path, const std::string& text_path, const NumberedDocument& document);
// The less options used, for the report.
std::string LessOptionsText();
