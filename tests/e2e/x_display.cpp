/*
 * Programs are started by fork and exec with an explicit argument list, environment and folder,
 * and ended with SIGTERM and a wait. The virtual display builds on the same launcher: the server
 * gets the write end of a pipe as its one extra descriptor and sends its display number back
 * through it, which becomes the display name.
 */
#include "tests/e2e/x_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace selfdoc {

pid_t SpawnProcess(const std::vector<std::string>& argv,
                   const std::vector<std::string>& environment, const std::string& folder,
                   int keep_fd) {
    const pid_t pid = fork();
    // The parent leaves here with the child's id, or -1 when the fork failed. What follows runs in
    // the child, which must end in execve or _exit and never return.
    if (pid != 0) return pid;
    std::vector<char*> args, env;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);
    for (int fd = 3; fd < 256; ++fd) {
        if (fd != keep_fd) close(fd);
    }
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    execve(args[0], args.data(), env.data());
    _exit(127);
}

void StopProcess(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

std::vector<std::string> InheritedEnvironment(const std::vector<std::string>& extra) {
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    environment.insert(environment.end(), extra.begin(), extra.end());
    return environment;
}

std::string StartVirtualDisplay(const std::string& xvfb,
                                const std::vector<std::string>& environment, pid_t& pid) {
    // The X server writes the number of the display it took to the descriptor it is given.
    int display_pipe[2];
    pid = -1;
    if (pipe(display_pipe) != 0) return "";
    pid = SpawnProcess({xvfb, "-displayfd", std::to_string(display_pipe[1]), "-screen", "0",
                        "800x600x24", "-nolisten", "tcp"},
                       environment, "", display_pipe[1]);
    // The parent's copy of the write end has to go, or the loop below would never see end of file
    // when the server exits without writing a number.
    close(display_pipe[1]);
    std::string number;
    char ch;
    while (read(display_pipe[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(display_pipe[0]);
    return number.empty() ? "" : ":" + number;
}

}  // namespace selfdoc
