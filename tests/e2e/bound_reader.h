// Copies of the reader that carry a document of the test's own. The document block is found by
// its marker "ZZZZZ" in the executable file and its fields are rewritten at their fixed offsets
// from the marker, which is all that binding a document does.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tests/support/temp_folder.h"

namespace selfdoc {

struct BlockDocument {
    std::string text;  // code page 437 bytes, CR line ends, no closing byte
    uint8_t left_margin = 0;
    uint8_t status_colour = 79, normal_colour = 15, highlight_colour = 14;
    bool print_allowed = false, file_allowed = false;
};

// The document text (positions 1..DocLength - 1) of the reader at `path`, or nothing with the
// reason in `error`.
std::optional<std::string> ReadDocumentText(const std::string& path, std::string& error);

// A bound copy in a folder of its own, removed again with the object.
class BoundReader {
public:
    BoundReader(const std::string& reader_path, const BlockDocument& document);
    BoundReader(const BoundReader&) = delete;
    BoundReader& operator=(const BoundReader&) = delete;

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    TempFolder folder_{"selfdoc-e2e-"};
    std::string path_;
    std::string error_;
};

}  // namespace selfdoc
