// selfdoc-bind's text on a Windows console. The tool's messages are UTF-8; a console shows them
// right only as UTF-16 (WriteConsoleW), whatever its code page (437, 850, ...). Redirected, they
// stay UTF-8 bytes.
#pragma once

#include <string>
#include <vector>

namespace selfdoc {

// The program's arguments after its name, from UTF-16 to UTF-8.
std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv);

// While it lives, std::cerr goes to the console as UTF-16 when standard error is one, and
// standard output, when it is a console, takes UTF-8 (its code page set back at the end).
class ConsoleText {
public:
    ConsoleText();
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

private:
    struct State;
    State* state_;
};

}  // namespace selfdoc
