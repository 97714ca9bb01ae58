// The reader on Windows: shows its embedded document in the console it is started in (or the one
// Windows opens for it), or writes it as plain text when its standard output is a file or a pipe.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/plain_output.h"
#include "app/startup.h"
#include "console/windows/windows_console_host.h"
#include "console/windows/windows_disk_files.h"
#include "console/windows/windows_printer.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    if (!StandardOutputIsConsole()) {
        // Byte for byte: LF line ends as on every other system.
        _setmode(_fileno(stdout), _O_BINARY);
        return WritePlainBodyText();
    }
    WindowsConsoleHost host;
    std::string error;
    if (!host.Open(error)) {
        std::fprintf(stderr, "selfdoc: %s\n", error.c_str());
        return 1;
    }
    WindowsPrinter printer(WindowsPrinterSetting());
    WindowsDiskFiles files;
    VirtualPc pc(AdapterKind::Vga, host.Rows());
    pc.host = &host;
    pc.printer = &printer;
    pc.files = &files;
    const int code = RunReader(pc, std::vector<std::string>(argv + 1, argv + argc));
    host.Close(pc);
    return code;
}
