/*
 * Works out the name that messages begin with and answers the three option arguments with a
 * finished text. Nothing is printed here: the caller gets the text back and writes it, and an
 * empty optional tells it to carry on with its normal start.
 */
#include "app/command_line.h"

#include "app/licence_text.h"

namespace selfdoc {

namespace {

constexpr const char* kDefaultName = "selfdoc";

std::string Usage(const std::string& name) {
    return "Usage: " + name +
           " [SCHEME]\n"
           "Shows the document this program carries, full screen; when its output is not a\n"
           "terminal, writes the document as plain text.\n"
           "SCHEME is one of the colour schemes:\n"
           "Valid colours 0..18\n"
           "  --help      this text\n"
           "  --version   the version\n"
           "  --licence   the licence, and the notices of the libraries in this program\n";
}

std::string Version() { return std::string("selfdoc ") + SELFDOC_VERSION + "\n"; }

}  // namespace

std::string ProgramName(const char* path) {
    if (path == nullptr) return kDefaultName;
    std::string name = path;
#ifdef _WIN32
    const size_t slash = name.find_last_of("/\\");
#else
    const size_t slash = name.rfind('/');
#endif
    if (slash != std::string::npos) name.erase(0, slash + 1);
#ifdef _WIN32
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    // Only the copied suffix is lowered, so C:\bin\Guide.EXE gives Guide with its capital kept. A
    // file called just .exe has exactly 4 characters and keeps its name.
    if (name.size() > 4) {
        std::string suffix = name.substr(name.size() - 4);
        for (char& c : suffix) c = lower(c);
        if (suffix == ".exe") name.resize(name.size() - 4);
    }
#endif
    // A path that ends in a separator, such as bin/, has nothing left after the cut and gets the
    // default.
    return name.empty() ? kDefaultName : name;
}

std::optional<std::string> ArgumentAnswer(const std::vector<std::string>& arguments,
                                          const std::string& name) {
    if (arguments.size() != 1) return std::nullopt;
    if (arguments[0] == "--help") return Usage(name);
    if (arguments[0] == "--version") return Version();
    if (arguments[0] == "--licence") return std::string(LicenceText());
    return std::nullopt;
}

}  // namespace selfdoc
