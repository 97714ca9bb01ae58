#include "hosts/web/web_files.h"

#include <string>

#include "console/cp437.h"
#include "hosts/web/web_host.h"

namespace selfdoc {

namespace {

// The typed name's last part (what follows the last '/', '\' or ':'), as UTF-8: a download
// never names a folder.
std::string DownloadName(const std::string& typed) {
    const size_t cut = typed.find_last_of("/\\:");
    std::string name;
    for (unsigned char c : typed.substr(cut == std::string::npos ? 0 : cut + 1))
        AppendUtf8(name, Cp437ToUnicode(c));
    return name;
}

}  // namespace

int PageFiles::Probe(const std::string&) { return io_result::kFileNotFound; }

std::unique_ptr<OutputSink> PageFiles::Create(const std::string& name, int& result) {
    if (!PageCanOfferDownloads()) {
        result = io_result::kAccessDenied;
        return nullptr;
    }
    std::string download = DownloadName(name);
    if (download.find_first_not_of(' ') == std::string::npos) {
        result = io_result::kPathNotFound;
        return nullptr;
    }
    result = io_result::kOk;
    return DownloadOutput(std::move(download));
}

}  // namespace selfdoc
