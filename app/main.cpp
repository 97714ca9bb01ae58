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
#include "console/linux/linux_printer.h"
#include "console/terminal/terminal_presenter.h"

using namespace selfdoc;

int main(int argc, char** argv) {
    if (!isatty(STDOUT_FILENO)) {
        const std::string text = PlainBodyText();
        if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() &&
            std::fflush(stdout) == 0)
            return 0;
        std::fprintf(stderr, "selfdoc: cannot write to standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    TerminalPresenter presenter;
    std::string error;
    if (!presenter.Open(error)) {
        std::fprintf(stderr, "selfdoc: %s\n", error.c_str());
        return 1;
    }
    LinuxPrinter printer(PrinterSettingFromEnvironment());
    VirtualPc pc(presenter.Adapter(), presenter.Rows());
    pc.host = &presenter;
    pc.printer = &printer;
    const int code = RunReader(pc, std::vector<std::string>(argv + 1, argv + argc));
    presenter.Close(pc);
    return code;
}
