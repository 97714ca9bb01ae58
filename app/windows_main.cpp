// The reader on Windows: shows its embedded document in the console it is started in (or the one
// Windows opens for it), or writes it as plain text when its standard output is a file or a pipe.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/plain_output.h"
#include "app/startup.h"
#include "hosts/windows/windows_console_host.h"
#include "hosts/windows/windows_disk_files.h"
#include "hosts/windows/windows_printer.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    const std::string name = ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const bool to_console = StandardOutputIsConsole();
    // Into a file or a pipe byte for byte: LF line ends as on every other system.
    if (!to_console) _setmode(_fileno(stdout), _O_BINARY);
    if (const std::optional<std::string> answer = ArgumentAnswer(arguments, name))
        return WriteToStandardOutput(*answer, name);
    if (!to_console) return WritePlainBodyText(name);
    WindowsConsoleHost host;
    std::string error;
    if (!host.Open(error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    WindowsPrinter printer(WindowsPrinterSetting());
    WindowsDiskFiles files;
    VirtualPc pc(AdapterKind::Vga, host.Rows());
    pc.host = &host;
    pc.printer = &printer;
    pc.files = &files;
    const int code = RunReader(pc, arguments);
    host.Close(pc);
    return code;
}
