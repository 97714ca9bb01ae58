// selfdoc-bind's text on a Windows console. The tool's messages are UTF-8; a console shows them
// right only as UTF-16 (WriteConsoleW), whatever its code page (437, 850, ...). Redirected, they
// stay UTF-8 bytes.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace selfdoc {

// The program's arguments after its name, from UTF-16 to UTF-8.
std::vector<std::string> ArgumentsAsUtf8(int argc, wchar_t** argv);

// Writes UTF-8 text to standard output as UTF-16 when standard output is a console; false, and
// nothing written, when it is not.
bool WriteTextIfConsole(const std::string& utf8);

// While it lives, std::cerr goes to the console as UTF-16 when standard error is one.
class ConsoleText {
public:
    ConsoleText();
    ~ConsoleText();
    ConsoleText(const ConsoleText&) = delete;
    ConsoleText& operator=(const ConsoleText&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace selfdoc
