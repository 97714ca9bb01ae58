// The disk files a web page reaches: none of the user's can be read, and a file the program
// creates is offered as a download under the name typed when it is closed. What the page's reader
// plugs into its machine, as it plugs in its printer.
#pragma once

#include <memory>
#include <string>

#include "console/devices.h"

namespace selfdoc {

class PageFiles : public FileDevice {
public:
    // The page sees none of the user's files, so no name is taken yet.
    int Probe(const std::string& name) override;
    std::unique_ptr<OutputSink> Create(const std::string& name, int& result) override;
};

}  // namespace selfdoc
