// The benchmark: the reader and less, interleaved in one run on the same document in an
// 80x25 xterm-256color pseudo-terminal, and a table of the median figures. It fails only when
// a program does not run or shows a wrong frame; speed is reported, never judged.
//   selfdoc_bench [--rounds N] [--reader PATH] [--less PATH]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/contenders.h"
#include "bench/measure_run.h"
#include "tests/e2e/bound_reader.h"
#include "tests/e2e/launch.h"

namespace {

struct Options {
    int rounds = 5;
    std::string reader = SELFDOC_PATH;
    std::string less;
};

std::string FindInPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return false;
        if (arg == "--rounds") {
            options.rounds = std::atoi(argv[++i]);
            if (options.rounds < 1) return false;
        } else if (arg == "--reader") {
            options.reader = argv[++i];
        } else if (arg == "--less") {
            options.less = argv[++i];
        } else {
            return false;
        }
    }
    if (options.less.empty()) options.less = FindInPath("less");
    return true;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One figure of every round, for each contender.
struct FigureColumn {
    std::string name;
    std::vector<double> reader, less;
};

void PrintTable(const std::vector<FigureColumn>& figures, int rounds) {
    std::printf("selfdoc and less, %dx%d %s, median of %d rounds (alternating which starts first)\n",
                kBenchColumns, kBenchRows, kBenchTerm, rounds);
    std::printf("less %s\n\n", LessOptionsText().c_str());
    std::printf("%-28s %12s %12s %14s\n", "figure", "selfdoc", "less", "selfdoc/less");
    for (const FigureColumn& f : figures) {
        const double a = Median(f.reader), b = Median(f.less);
        char ratio[32];
        if (b != 0)
            std::snprintf(ratio, sizeof ratio, "%.2f", a / b);
        else
            std::snprintf(ratio, sizeof ratio, "%s", a == 0 ? "-" : "inf");
        std::printf("%-28s %12.1f %12.1f %14s\n", f.name.c_str(), a, b, ratio);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: selfdoc_bench [--rounds N] [--reader PATH] [--less PATH]\n");
        return 2;
    }
    if (options.less.empty()) {
        std::fprintf(stderr, "selfdoc_bench: less not found (Debian package less)\n");
        return 1;
    }

    const NumberedDocument document = BenchDocument();
    BoundReader reader(options.reader, BlockDocument{document.Text()});
    if (!reader.Ok()) {
        std::fprintf(stderr, "selfdoc_bench: %s\n", reader.Error().c_str());
        return 1;
    }
    // less reads the text that the reader itself writes as plain UTF-8, which must be the
    // document's lines as the screen shows them.
    const PipeResult plain = RunWithOutputToPipe(reader.Path(), {});
    std::string expected_text;
    for (int line = 1; line <= document.line_count; ++line) expected_text += document.Shown(line) + "\n";
    if (plain.exit_code != 0 || plain.output != expected_text) {
        std::fprintf(stderr, "selfdoc_bench: the reader's plain output is not the document's text\n");
        return 1;
    }
    const std::filesystem::path text_path = std::filesystem::path(reader.Path()).parent_path() / "document.txt";
    std::ofstream(text_path, std::ios::binary) << plain.output;

    const Contender contenders[2] = {ReaderContender(reader.Path(), document),
                                     LessContender(options.less, text_path.string(), document)};
    std::vector<FigureColumn> figures = {{"first frame (ms)", {}, {}}};
    for (const MeasuredKey& key : kMeasuredKeys) figures.push_back({std::string("bytes: ") + key.figure, {}, {}});
    figures.push_back({"peak memory VmHWM (KiB)", {}, {}});
    figures.push_back({"CPU idle " + std::to_string(kIdleSeconds) + " s (ms)", {}, {}});

    for (int round = 0; round < options.rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int which = (round + turn) % 2;  // 0 the reader, 1 less
            std::string error;
            const std::optional<RunFigures> run = MeasureRun(contenders[which], error);
            if (!run) {
                std::fprintf(stderr, "selfdoc_bench: round %d: %s\n", round + 1, error.c_str());
                return 1;
            }
            std::vector<double> values = {run->first_frame_ms};
            values.insert(values.end(), run->key_bytes.begin(), run->key_bytes.end());
            values.push_back(run->peak_memory_kib);
            values.push_back(run->idle_cpu_ms);
            for (size_t f = 0; f < figures.size(); ++f)
                (which == 0 ? figures[f].reader : figures[f].less).push_back(values[f]);
        }
        std::fprintf(stderr, "round %d of %d done\n", round + 1, options.rounds);
    }
    PrintTable(figures, options.rounds);
    return 0;
}
