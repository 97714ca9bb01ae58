// The Linux reader's screens for the web page's tests: runs a reader on an emulated terminal
// (xterm-256color, 25 rows of 80 columns), sends it the steps read from standard input one a
// line, and writes to standard output, as one JSON object, the screen after the start and after
// each step (every cell's glyph and 16-colour indices) and the glyph of each code page 437 byte.
//   web_reference_screens READER < STEPS
// A step is "key CAPABILITY" (a terminfo key: kcud1, kf1, knp ...), "text HEX" (bytes typed) or
// "wait" (nothing sent). After " settle" at the end of a step the screen is taken once the reader
// has been quiet for kSettleMs, past a message it shows for a while.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "console/cp437.h"
#include "tests/e2e/pty_terminal.h"
#include "tests/e2e/screen_expectations.h"

using namespace selfdoc;

namespace {

constexpr int kQuietMs = 300;
constexpr int kSettleMs = 3000;
constexpr int kLongestWaitMs = 10000;

std::string FromHex(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::string ScreenJson(const PtyTerminal& terminal) {
    std::ostringstream out;
    out << "[";
    for (int row = 0; row < terminal.Rows(); ++row) {
        for (int column = 0; column < terminal.Columns(); ++column) {
            const ScreenCell cell = terminal.Cell(row, column);
            out << (row + column == 0 ? "" : ",") << "["
                << unsigned(cell.Blank() ? U' ' : cell.glyph) << "," << SixteenColourIndex(cell.fg)
                << "," << SixteenColourIndex(cell.bg) << "]";
        }
    }
    out << "]";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: web_reference_screens READER [ARGUMENT...] < STEPS\n";
        return 2;
    }
    TerminalOptions options;
    options.program = argv[1];
    options.arguments.assign(argv + 2, argv + argc);
    // The printer the reader prints to, when the test names one.
    if (const char* printer = std::getenv("SELFDOC_LPT1"))
        options.environment.push_back(std::string("SELFDOC_LPT1=") + printer);
    PtyTerminal terminal(options);
    if (!terminal.Started()) {
        std::cerr << "web_reference_screens: " << terminal.Error() << "\n";
        return 1;
    }
    terminal.WaitQuiet(kQuietMs * 2, kLongestWaitMs);
    std::cout << "{\"screens\":[" << ScreenJson(terminal);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string settle = " settle";
        const bool settles = line.size() > settle.size() &&
                             line.compare(line.size() - settle.size(), settle.size(), settle) == 0;
        if (settles) line.resize(line.size() - settle.size());
        const size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool sent = true;
        if (kind == "key") sent = terminal.SendKey(value);
        if (kind == "text") sent = terminal.Send(FromHex(value));
        if (!sent) {
            std::cerr << "web_reference_screens: cannot send " << line << "\n";
            return 1;
        }
        terminal.WaitQuiet(settles ? kSettleMs : kQuietMs, kLongestWaitMs);
        std::cout << "," << ScreenJson(terminal);
    }
    std::cout << "],\"glyphs\":[";
    for (int byte = 0; byte < 256; ++byte)
        std::cout << (byte == 0 ? "" : ",") << unsigned(Cp437ToUnicode(uint8_t(byte)));
    std::cout << "]}\n";
    return 0;
}
