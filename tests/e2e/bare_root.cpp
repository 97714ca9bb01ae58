/*
 * Builds a root folder by copying a program in and then, at the same absolute paths, the libraries
 * ldd lists for it. The constructor does all the work and stops at its first failure, leaving the
 * reason in error_, so callers must check Ok() before using the folder.
 */
#include "tests/e2e/bare_root.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <vector>

namespace selfdoc {

namespace {

// The files the dynamic loader maps for `program`, as ldd lists them; none for a static one.
std::vector<std::string> SharedLibraries(const std::string& program, std::string& error) {
    std::vector<std::string> paths;
    FILE* pipe = popen(("ldd '" + program + "' 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        error = "cannot run ldd";
        return paths;
    }
    std::string listing;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) listing.append(buffer, n);
    // The exit status is ignored: for a static program ldd fails, and a listing without paths
    // simply yields no libraries.
    pclose(pipe);
    // "libc.so.6 => /lib/x86_64-linux-gnu/libc.so.6 (0x...)" or "/lib64/ld-linux-x86-64.so.2
    // (0x...)".
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // The vdso line matches neither form, as its first word is no path and no file exists to
        // copy.
        if (w.size() >= 3 && w[1] == "=>" && w[2].front() == '/') {
            paths.push_back(w[2]);
        } else if (!w.empty() && w[0].front() == '/') {
            paths.push_back(w[0]);
        }
    }
    return paths;
}

}  // namespace

BareRoot::BareRoot(const std::string& program) {
    namespace fs = std::filesystem;
    if (folder_.Path().empty()) {
        error_ = "mkdtemp failed";
        return;
    }
    const std::string& folder = folder_.Path();
    std::error_code failure;
    fs::copy_file(program, folder + kProgram, failure);
    if (failure) {
        error_ = "cannot copy " + program + ": " + failure.message();
        return;
    }
    std::vector<std::string> libraries = SharedLibraries(program, error_);
    for (const std::string& library : libraries) {
        // Joined as strings because library is absolute: fs::path's operator/ would drop the
        // folder and yield the library's own path.
        const fs::path inside = folder + library;  // the same path in the new root
        fs::create_directories(inside.parent_path(), failure);
        if (!failure) fs::copy_file(library, inside, fs::copy_options::overwrite_existing, failure);
        if (failure) {
            error_ = "cannot copy " + library + ": " + failure.message();
            return;
        }
    }
}

}  // namespace selfdoc
