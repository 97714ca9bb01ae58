// The disk files a page reaches: none of the user's can be read, and a file the program creates
// is offered as a download under the name typed when it is closed.
#include <string>

#include "console/cp437.h"
#include "console/disk_files.h"
#include "console/web/web_host.h"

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

class PageFiles : public FileDevice {
public:
    // The page sees none of the user's files, so no name is taken yet.
    int Probe(const std::string&) override { return io_result::kFileNotFound; }

    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override {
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
};

}  // namespace

FileDevice& HostDiskFiles() {
    static PageFiles files;
    return files;
}

int IoResultFromErrno(int, int fallback) { return fallback; }

}  // namespace selfdoc
