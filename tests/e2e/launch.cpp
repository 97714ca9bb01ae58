/*
 * Fills in the settings for a program on an emulated terminal, or runs one directly and captures
 * its output through a pipe. The direct run forks, drains the pipe until end of output or the
 * deadline, then polls for the exit. One deadline covers both phases.
 */
#include "tests/e2e/launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace selfdoc {

TerminalOptions ReaderOn(const std::string& program, const std::string& term, int rows,
                         std::vector<std::string> arguments, int columns) {
    TerminalOptions options;
    options.program = program;
    options.term = term;
    options.rows = rows;
    options.columns = columns;
    options.arguments = std::move(arguments);
    return options;
}

PipeResult RunWithOutputToPipe(const std::string& program,
                               const std::vector<std::string>& arguments, int timeout_ms) {
    PipeResult result;
    std::vector<std::string> argv_text{program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    // These pointers refer into argv_text, which must not change between here and execv.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) {
        close(out[0]);
        close(out[1]);
        return result;
    }
    if (pid == 0) {
        const int null_input = open("/dev/null", O_RDONLY);
        dup2(null_input, STDIN_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(argv[0], argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    // While the parent holds this write end, read cannot report end of output.
    close(out[1]);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;  // end of output: the program closed it or ended
        result.output.append(buffer, size_t(n));
    }
    close(out[0]);
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // Death by a signal gives 128 plus its number, so SIGTERM (15) gives 143.
            result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        // Tested after waitpid, so a program that has already ended keeps its code even past the
        // deadline. The blocking waitpid reaps the killed child.
        if (std::chrono::steady_clock::now() >= end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(5000);
    }
    return result;
}

}  // namespace selfdoc
