#include "tools/bind_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "document/text_encoding.h"
#include "tools/bind_block.h"
#include "tools/bind_document.h"
#include "tools/bind_files.h"
#include "tools/bind_options.h"
#include "tools/bind_show.h"

namespace {

// No document that fits the block comes near this, even as UTF-8 with CR LF line ends; the
// limit keeps a wrong argument (a device, a huge file) from being read without end.
constexpr size_t kDocumentReadLimit = size_t(1) << 20;
constexpr size_t kNoLimit = size_t(-1);

int Fail(const std::string& message) {
    std::cerr << "selfdoc-bind: " << message << "\n";
    return 1;
}

struct ReaderFile {
    std::string bytes;
    struct stat info {};
    size_t marker = 0;
};

// Reads a reader's executable and finds its block; returns what is wrong, or empty.
std::string LoadReader(const std::string& path, const std::string& role, ReaderFile& reader) {
    FileRead file = ReadFileBytes(path, kNoLimit, true);
    if (!file.error.empty()) return "cannot read " + role + path + ": " + file.error;
    const BlockLocation location = FindBlock(file.bytes);
    if (!location.error.empty()) return role + path + ": " + location.error;
    reader.bytes = std::move(file.bytes);
    reader.info = file.info;
    reader.marker = location.marker;
    return "";
}

std::string DefaultViewer(std::string& error) {
    std::error_code failure;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failure);
    if (failure) {
        error = "cannot find the reader beside selfdoc-bind (/proc/self/exe: " + failure.message() +
                "); give it with --viewer PATH";
        return "";
    }
    return (self.parent_path() / "selfdoc").string();
}

bool WriteToStandardOutput(const std::string& bytes) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return false;
    return std::fflush(stdout) == 0;
}

int Inspect(const BindOptions& options) {
    ReaderFile reader;
    const std::string error = LoadReader(options.inspected, "", reader);
    if (!error.empty()) return Fail(error);
    const BlockImage image = BlockImageAt(reader.bytes, reader.marker);
    const std::string out = options.mode == BindMode::Show ? DescribeBlock(image, reader.marker) : DocumentTextOf(image);
    if (!WriteToStandardOutput(out)) return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
    return 0;
}

// The document's text in code page 437, checked against the block's rules.
std::string LoadDocument(const BindOptions& options, std::string& text, struct stat& info) {
    const std::string& path = options.document;
    FileRead file = ReadFileBytes(path, kDocumentReadLimit, false);
    if (!file.error.empty()) return "cannot read " + path + ": " + file.error;
    if (file.too_large) {
        return path + ": the text is longer than " + std::to_string(kMaxTextLength) + " bytes (the file holds more than " +
               std::to_string(kDocumentReadLimit) + " bytes)";
    }
    info = file.info;
    if (options.raw) {
        text = std::move(file.bytes);
    } else {
        EncodingResult encoded = EncodeDocumentText(file.bytes);
        if (!encoded.error.empty()) return path + ": " + encoded.error;
        text = std::move(encoded.bytes);
    }
    const std::string problem = CheckDocumentText(text);
    return problem.empty() ? "" : path + ": " + problem;
}

int Bind(const BindOptions& options) {
    std::string error;
    std::string text;
    struct stat document_info {};
    error = LoadDocument(options, text, document_info);
    if (!error.empty()) return Fail(error);

    const std::string viewer = options.viewer.empty() ? DefaultViewer(error) : options.viewer;
    if (!error.empty()) return Fail(error);
    ReaderFile reader;
    error = LoadReader(viewer, "the reader ", reader);
    if (!error.empty()) return Fail(error);

    const std::string& output = options.output;
    const OutputTarget target = InspectOutput(output);
    if (target.resolves && SameFile(target.info, reader.info)) {
        return Fail("output " + output + " is the reader " + viewer + " itself; choose another OUTPUT");
    }
    if (target.resolves && SameFile(target.info, document_info)) {
        return Fail("output " + output + " is the document " + options.document + " itself; choose another OUTPUT");
    }
    if (target.exists && !options.force) return Fail("output " + output + " already exists (use --force to replace it)");

    BlockContents contents = options.settings;
    contents.text = text;
    const std::string bound = WithBlockImage(reader.bytes, reader.marker, MakeBlockImage(contents));
    // The copy runs as the reader does; setuid and setgid bits are not carried over.
    const mode_t mode = (reader.info.st_mode & 0777) | S_IXUSR;
    error = WriteFileAtomically(output, bound, mode, options.force);
    if (!error.empty()) return Fail("output " + output + ": " + error);
    return 0;
}

}  // namespace

int RunSelfdocBind(const std::vector<std::string>& arguments) {
    const ParsedOptions parsed = ParseBindOptions(arguments);
    if (!parsed.error.empty()) return Fail(parsed.error);
    switch (parsed.options.mode) {
        case BindMode::Help:
            if (!WriteToStandardOutput(BindUsage())) {
                return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
            }
            return 0;
        case BindMode::Show:
        case BindMode::Extract:
            return Inspect(parsed.options);
        case BindMode::Bind:
            break;
    }
    return Bind(parsed.options);
}
