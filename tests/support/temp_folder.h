// A folder of its own under the temporary directory ($TMPDIR, else /tmp), removed with all it
// holds when the object goes. For the tests, benchmarks and fuzz targets that write real files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace selfdoc {

class TempFolder {
public:
    // The folder's name starts with `prefix`; Path() is empty when it could not be made.
    explicit TempFolder(const std::string& prefix) {
        std::error_code failure;
        const std::filesystem::path tmp = std::filesystem::temp_directory_path(failure);
        std::string pattern = (failure ? std::filesystem::path("/tmp") : tmp) / (prefix + "XXXXXX");
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace selfdoc
