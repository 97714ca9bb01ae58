// A folder to run a program in as its root (TerminalOptions.root_directory) that holds the
// program and the shared libraries it loads, and nothing else: no terminfo database, no /etc, no
// /dev. What a minimal system gives a program at worst.
#pragma once

#include <string>

#include "tests/support/temp_folder.h"

namespace selfdoc {

class BareRoot {
public:
    // The program is copied in as kProgram.
    explicit BareRoot(const std::string& program);
    BareRoot(const BareRoot&) = delete;
    BareRoot& operator=(const BareRoot&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Folder() const { return folder_.Path(); }

    static constexpr const char* kProgram = "/program";

private:
    TempFolder folder_{"selfdoc-bare-root-"};
    std::string error_;
};

}  // namespace selfdoc
