// selfdoc-bind: writes a copy of the reader that carries a document of the author's own.
//   selfdoc-bind [OPTIONS] DOCUMENT OUTPUT | --show FILE | --extract FILE | --help
#include <string>
#include <vector>

#include "tools/bind_tool.h"

#ifdef _WIN32
#include "tools/windows_console_text.h"
#endif

using namespace selfdoc;

#ifdef _WIN32
// The arguments as Windows holds them, in UTF-16, so that every file name arrives whole whatever
// the system's code page; the tool works on them as UTF-8.
int wmain(int argc, wchar_t** argv) {
    const ConsoleText console_text;
    return RunSelfdocBind(ArgumentsAsUtf8(argc, argv));
}
#else
int main(int argc, char** argv) {
    return RunSelfdocBind(std::vector<std::string>(argv + 1, argv + argc));
}
#endif
