// The reader: shows its embedded document full screen in the terminal it is started in, or
// writes it as plain text when its standard output is not a terminal.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/plain_output.h"
#include "app/startup.h"
#include "console/linux/linux_disk_files.h"
#include "console/linux/linux_printer.h"
#include "console/terminal/terminal_presenter.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    if (!isatty(STDOUT_FILENO)) {
        return WritePlainBodyText();
    }
    TerminalPresenter presenter;
    std::string error;
    if (!presenter.Open(error)) {
        std::fprintf(stderr, "selfdoc: %s\n", error.c_str());
        return 1;
    }
    LinuxPrinter printer(PrinterSettingFromEnvironment());
    LinuxDiskFiles files;
    VirtualPc pc(presenter.Adapter(), presenter.Rows());
    pc.host = &presenter;
    pc.printer = &printer;
    pc.files = &files;
    const int code = RunReader(pc, std::vector<std::string>(argv + 1, argv + argc));
    presenter.Close(pc);
    if (!presenter.Notice().empty())
        std::fprintf(stderr, "selfdoc: %s\n", presenter.Notice().c_str());
    return code;
}
