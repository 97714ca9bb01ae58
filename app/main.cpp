// The reader: shows its embedded document full screen in the terminal it is started in, or
// writes it as plain text when its standard output is not a terminal.
#include <unistd.h>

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
#include "hosts/linux/linux_disk_files.h"
#include "hosts/linux/linux_printer.h"
#include "hosts/terminal/terminal_presenter.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    const std::string name = ProgramName(argc > 0 ? argv[0] : nullptr);
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    if (const std::optional<std::string> answer = ArgumentAnswer(arguments, name))
        return WriteToStandardOutput(*answer, name);
    if (!isatty(STDOUT_FILENO)) {
        return WritePlainBodyText(name);
    }
    TerminalPresenter presenter;
    std::string error;
    if (!presenter.Open(error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return 1;
    }
    LinuxPrinter printer(PrinterSettingFromEnvironment());
    LinuxDiskFiles files;
    VirtualPc pc(presenter.Adapter(), presenter.Rows());
    pc.host = &presenter;
    pc.printer = &printer;
    pc.files = &files;
    const int code = RunReader(pc, arguments);
    presenter.Close(pc);
    if (!presenter.Notice().empty())
        std::fprintf(stderr, "%s: %s\n", name.c_str(), presenter.Notice().c_str());
    return code;
}
