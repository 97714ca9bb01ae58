// The program's folders stand in layers, and a file includes only from its own layer or below:
// app; print, search; dialogs; viewer; document; console. The terminal presenter and the host
// devices sit inside console. The tools may use document, format and console only.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace selfdoc {

namespace {

namespace fs = std::filesystem;

// format/ holds the document format, which the tools and the build use and the reader does not.
const std::map<std::string, int> kLayers = {
    {"console", 0}, {"document", 1}, {"viewer", 2}, {"dialogs", 3},
    {"print", 4},   {"search", 4},   {"app", 5},    {"format", 1},
};

// The layer a path's first folder names, or -1 for folders outside the program.
int LayerOf(const std::string& path) {
    const std::string top = path.substr(0, path.find('/'));
    const auto it = kLayers.find(top);
    return it == kLayers.end() ? -1 : it->second;
}

TEST(IncludeDirection, NoIncludeRunsUpward) {
    const fs::path root = SELFDOC_SOURCE_DIR;
    const std::regex include_line(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::string upward;
    int files = 0;
    for (const auto& [folder, layer] : kLayers) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            const std::string name = fs::relative(entry.path(), root).string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                std::smatch match;
                if (!std::regex_search(line, match, include_line)) continue;
                const std::string included = match[1];
                const int target = LayerOf(included);
                if (target > layer)
                    upward += name + ":" + std::to_string(number) + " includes " + included + "\n";
            }
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << root;
    EXPECT_EQ(upward, "") << "includes that run upward";
}

TEST(IncludeDirection, TheToolsUseTheDocumentAndConsoleLayersOnly) {
    const fs::path root = SELFDOC_SOURCE_DIR;
    const std::regex include_line(R"(^\s*#\s*include\s+"([^"]+)\")");
    std::string wrong;
    for (const auto& entry : fs::recursive_directory_iterator(root / "tools")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(entry.path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) continue;
            const std::string included = match[1];
            if (LayerOf(included) > kLayers.at("document"))
                wrong += fs::relative(entry.path(), root).string() + ":" + std::to_string(number) +
                         " includes " + included + "\n";
        }
    }
    EXPECT_EQ(wrong, "");
}

}  // namespace

}  // namespace selfdoc
