#include "bench/proc_stats.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

std::optional<double> CpuTimeMs(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(in, line)) return std::nullopt;
    // The command name in parentheses may hold blanks; the fields after it start with the
    // state (field 3), so utime (14) and stime (15) are the 12th and 13th after it.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 0; i < 11 && fields >> field; ++i) {
    }
    if (!(fields >> utime >> stime)) return std::nullopt;
    return double(utime + stime) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

std::optional<long> PeakMemoryKib(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) != 0) continue;
        std::istringstream value(line.substr(6));
        long kib = 0;
        if (value >> kib) return kib;
    }
    return std::nullopt;
}
