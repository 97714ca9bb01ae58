// One run of one contender: start it on the pseudo-terminal, check every frame, and take the
// figures the benchmark reports.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bench/contenders.h"

struct RunFigures {
    double first_frame_ms = 0;          // from start to the first complete, correct frame
    std::vector<double> key_bytes;      // bytes written for each of kMeasuredKeys
    double peak_memory_kib = 0;         // VmHWM just before quitting
    double idle_cpu_ms = 0;             // CPU used while idle for kIdleSeconds
};

constexpr int kIdleSeconds = 3;

// The figures, or nothing with the reason in `error` when the program did not start, showed a
// wrong frame or did not end cleanly.
std::optional<RunFigures> MeasureRun(const Contender& contender, std::string& error);
