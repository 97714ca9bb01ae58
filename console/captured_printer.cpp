/*
 * Keeps what is printed in memory: each job appends to its printer's one stream, where successive
 * jobs follow each other with no mark between them.
 */
#include "console/devices.h"

#include <algorithm>

namespace selfdoc {

namespace {

// One job to a captured printer: appends to its stream until the printer's limit is reached.
class CapturedJob : public OutputSink {
public:
    explicit CapturedJob(CapturedPrinter& printer) : printer_(printer) {}

    int Write(std::string_view bytes) override {
        size_t take = bytes.size();
        // A negative limit means none. With a limit of 10 and 8 bytes already received, a 5-byte
        // write keeps 2 and returns the write fault.
        if (printer_.accept_limit >= 0) {
            const size_t room = printer_.received.size() < size_t(printer_.accept_limit)
                                    ? size_t(printer_.accept_limit) - printer_.received.size()
                                    : 0;
            take = std::min(take, room);
        }
        printer_.received.append(bytes.substr(0, take));
        return take == bytes.size() ? io_result::kOk : io_result::kWriteFault;
    }

    int Close() override {
        ++printer_.jobs_closed;
        return printer_.close_result;
    }

private:
    // Held by reference, so the printer must outlive its jobs.
    CapturedPrinter& printer_;
};

}  // namespace

std::unique_ptr<OutputSink> CapturedPrinter::StartJob(int& result) {
    result = start_result;
    if (result != io_result::kOk) return nullptr;
    ++jobs_started;
    return std::make_unique<CapturedJob>(*this);
}

}  // namespace selfdoc
