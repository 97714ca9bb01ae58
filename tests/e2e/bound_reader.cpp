/*
 * Reads and rewrites the document block inside a reader executable, working on the whole file in
 * memory. Both entry points load the file, let FindMarker check that the block lies fully inside
 * it, and only then address fields by offset from the marker. Binding keeps the file's size and
 * writes to a new file, so the reader given stays as it was.
 */
#include "tests/e2e/bound_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace selfdoc {

namespace {

// Offsets from the first "Z" of the marker.
constexpr long kPrintAllowed = -89;
constexpr long kFileAllowed = -88;
constexpr long kLeftMargin = -4;
// Two bytes, low byte first, counting the text and its closing byte.
constexpr long kDocLength = -3;
constexpr long kTextArea = 5;  // text position p is at kTextArea - 1 + p
constexpr long kTextAreaSize = 10000;
constexpr long kSavedColours = 10005;
constexpr char kMarker[] = "ZZZZZ";

std::optional<std::string> ReadFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The marker's offset in the file; it must stand there exactly once, with the whole block
// around it.
std::optional<size_t> FindMarker(const std::string& file, std::string& error) {
    const size_t at = file.find(kMarker);
    if (at == std::string::npos) {
        error = "no document block marker in the reader";
        return std::nullopt;
    }
    // Starting one byte on also finds an overlapping match, so six Zs in a row are refused.
    if (file.find(kMarker, at + 1) != std::string::npos) {
        error = "the document block marker is not unique in the reader";
        return std::nullopt;
    }
    // The lowest field is 89 bytes before the marker, the last colour at 10007 after it.
    if (at < size_t(-kPrintAllowed) || at + kSavedColours + 3 > file.size()) {
        error = "the document block is cut off in the reader";
        return std::nullopt;
    }
    return at;
}

}  // namespace

std::optional<std::string> ReadDocumentText(const std::string& path, std::string& error) {
    std::optional<std::string> file = ReadFile(path, error);
    if (!file) return std::nullopt;
    std::optional<size_t> marker = FindMarker(*file, error);
    if (!marker) return std::nullopt;
    const auto byte = [&](long offset) { return uint8_t((*file)[*marker + offset]); };
    long length = byte(kDocLength) | (byte(kDocLength + 1) << 8);
    length = std::min(length, kTextAreaSize);
    // Length 1 is the closing byte alone, so the document is empty.
    if (length <= 1) return std::string();
    return file->substr(*marker + kTextArea, size_t(length - 1));
}

BoundReader::BoundReader(const std::string& reader_path, const BlockDocument& document) {
    // One byte of the 10000 is kept for the closing byte.
    if (document.text.size() > size_t(kTextAreaSize - 1)) {
        error_ = "document longer than 9999 bytes";
        return;
    }
    std::optional<std::string> file = ReadFile(reader_path, error_);
    if (!file) return;
    std::optional<size_t> marker = FindMarker(*file, error_);
    if (!marker) return;
    const auto at = [&](long offset) -> char& { return (*file)[*marker + offset]; };

    // 300 bytes of text give 301, stored as 0x2D then 0x01.
    const long doc_length = long(document.text.size()) + 1;  // with the closing byte
    at(kDocLength) = char(doc_length & 0xFF);
    at(kDocLength + 1) = char(doc_length >> 8);
    at(kLeftMargin) = char(document.left_margin);
    at(kPrintAllowed) = document.print_allowed ? 1 : 0;
    at(kFileAllowed) = document.file_allowed ? 1 : 0;
    // Blanks overwrite the rest, the closing byte included, so nothing of the reader's former
    // document remains.
    for (long i = 0; i < kTextAreaSize; ++i)
        at(kTextArea + i) = i < long(document.text.size()) ? document.text[size_t(i)] : ' ';
    at(kSavedColours) = char(document.status_colour);
    at(kSavedColours + 1) = char(document.normal_colour);
    at(kSavedColours + 2) = char(document.highlight_colour);

    if (folder_.Path().empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    path_ = folder_.Path() + "/selfdoc";
    std::ofstream out(path_, std::ios::binary);
    out.write(file->data(), std::streamsize(file->size()));
    out.close();
    // Closing first flushes the data, so a failed write shows here; a newly created file lacks the
    // execute permission.
    if (!out || chmod(path_.c_str(), 0755) != 0) error_ = "cannot write " + path_;
}

}  // namespace selfdoc
