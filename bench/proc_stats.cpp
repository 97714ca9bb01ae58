#include "bench/proc_stats.h"

#include <unistd.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace selfdoc {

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

namespace {

// The sum of the numbers after the fields of /proc/PID/status named `names`; nothing when one
// is missing.
std::optional<long> StatusSum(pid_t pid, std::initializer_list<std::string> names) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    long sum = 0;
    size_t found = 0;
    while (std::getline(in, line)) {
        for (const std::string& name : names) {
            if (line.rfind(name + ":", 0) != 0) continue;
            std::istringstream value(line.substr(name.size() + 1));
            long n = 0;
            if (!(value >> n)) return std::nullopt;
            sum += n;
            ++found;
        }
    }
    if (found != names.size()) return std::nullopt;
    return sum;
}

}  // namespace

std::optional<long> PeakMemoryKib(pid_t pid) { return StatusSum(pid, {"VmHWM"}); }

std::optional<long> ContextSwitches(pid_t pid) {
    return StatusSum(pid, {"voluntary_ctxt_switches", "nonvoluntary_ctxt_switches"});
}

}  // namespace selfdoc
