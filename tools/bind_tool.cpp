#include "tools/bind_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "tools/bind_block.h"
#include "tools/bind_document.h"
#include "tools/bind_extract.h"
#include "tools/bind_files.h"
#include "tools/bind_options.h"
#include "tools/bind_show.h"
#include "tools/bind_source.h"
#include "tools/markdown_source.h"
#include "tools/page_block.h"
#include "tools/reader_integrity.h"
#ifdef _WIN32
#include "tools/windows_console_text.h"
#endif

namespace selfdoc {

namespace {

// No document that fits the block comes near this, even as UTF-8 with CR LF line ends; the
// limit keeps a wrong argument (a device, a huge file) from being read without end.
constexpr size_t kDocumentReadLimit = size_t(1) << 20;
// A source full of mistakes is not listed in whole; the first ones are what the author fixes.
constexpr size_t kDiagnosticsListed = 50;

int Fail(const std::string& message) {
    std::cerr << "selfdoc-bind: " << message << "\n";
    return 1;
}

struct ReaderFile {
    std::string bytes;
    struct stat info {};
    size_t marker = 0;
};

// Reads a reader's file and finds its block; returns what is wrong, or empty. A reader to copy
// (`whole`) must also be whole, or the copy would be broken too.
std::string LoadReader(const std::string& path, const std::string& role, bool whole,
                       ReaderFile& reader) {
    FileRead file = ReadFileBytes(path, kLargestReader, true);
    if (!file.error.empty()) return "cannot read " + role + path + ": " + file.error;
    if (file.too_large) {
        return role + path + ": the file is larger than " + std::to_string(kLargestReader >> 20) +
               " MiB, more than any selfdoc reader is: it is not one";
    }
    const BlockLocation location = FindBlock(file.bytes);
    if (!location.error.empty()) return role + path + ": " + location.error;
    if (const std::string problem = whole ? ReaderIntegrityProblem(file.bytes) : "";
        !problem.empty()) {
        return role + path + ": " + problem + "; take the reader from a build or a package again";
    }
    reader.bytes = std::move(file.bytes);
    reader.info = file.info;
    reader.marker = location.marker;
    return "";
}

std::string DefaultViewer(std::string& error) {
    const std::string reader = ReaderBesideThisProgram(error);
    if (reader.empty()) error += "; give it with --viewer PATH";
    return reader;
}

// UTF-8 text (the usage, --show, --extract --utf8) goes to a Windows console as its characters;
// everything else, and text that is redirected, as bytes.
bool WriteToStandardOutput(const std::string& bytes, bool utf8_text = false) {
#ifdef _WIN32
    if (utf8_text && WriteTextIfConsole(bytes)) return true;
#else
    (void)utf8_text;
#endif
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return false;
    return std::fflush(stdout) == 0;
}

int Inspect(const BindOptions& options) {
    ReaderFile reader;
    const std::string error = LoadReader(options.inspected, "", false, reader);
    if (!error.empty()) return Fail(error);
    const BlockImage image = BlockImageAt(reader.bytes, reader.marker);
    const std::string problem = BlockFieldProblem(image);
    std::string out;
    if (options.mode == BindMode::Show) {
        // The fields are shown even when damaged, each out-of-range value marked.
        out = DescribeBlock(image, reader.marker);
    } else if (problem.empty() && (options.utf8 || options.markup)) {
        const std::string text = DocumentTextOf(image);
        const EditableSource source = options.markup ? TextAsMarkup(text) : TextAsSource(text);
        if (!source.error.empty()) return Fail(options.inspected + ": " + source.error);
        if (!source.warning.empty()) {
            std::cerr << "selfdoc-bind: " << options.inspected << ": warning: " << source.warning
                      << "\n";
        }
        out = source.utf8;
    } else if (problem.empty()) {
        out = DocumentTextOf(image);
    }
    const bool utf8_text = options.mode == BindMode::Show || options.utf8 || options.markup;
    if (!WriteToStandardOutput(out, utf8_text))
        return Fail(std::string("cannot write to standard output: ") + std::strerror(errno));
    return problem.empty() ? 0 : Fail(options.inspected + ": " + problem);
}

std::string Counted(size_t count, const char* what) {
    return std::to_string(count) + " " + what + (count == 1 ? "" : "s");
}

// Everything the document's checks found, in source order (a problem of the whole text first),
// and, where it stops the binding, how many errors and warnings there are.
void ReportDiagnostics(const std::string& path, const std::string& text_error,
                       const Diagnostics& diagnostics, bool strict) {
    if (!text_error.empty()) std::cerr << "selfdoc-bind: " << path << ": " << text_error << "\n";
    for (size_t i = 0; i < diagnostics.size() && i < kDiagnosticsListed; ++i) {
        std::cerr << "selfdoc-bind: " << path << ": " << FormatDiagnostic(diagnostics[i]) << "\n";
    }
    if (diagnostics.size() > kDiagnosticsListed) {
        std::cerr << "selfdoc-bind: " << path << ": " << diagnostics.size() - kDiagnosticsListed
                  << " more not listed\n";
    }
    const size_t warnings = WarningCount(diagnostics);
    const size_t errors = diagnostics.size() - warnings + (text_error.empty() ? 0 : 1);
    if (errors > 0 && errors + warnings > 1) {
        std::cerr << "selfdoc-bind: " << Counted(errors, "error") << " and "
                  << Counted(warnings, "warning") << " in " << path << "; nothing written\n";
    }
    if (errors == 0 && strict && warnings > 0) {
        std::cerr << "selfdoc-bind: " << Counted(warnings, "warning") << " in " << path
                  << " and --strict; nothing written\n";
    }
}

// Reads the document and turns it into the text for the block, checked against the block's
// rules and, unless raw, the author's own mistakes. Returns what makes the file unreadable.
std::string LoadDocument(const BindOptions& options, PreparedText& prepared, struct stat& info) {
    const std::string& path = options.document;
    FileRead file = ReadFileBytes(path, kDocumentReadLimit, false);
    if (!file.error.empty()) return "cannot read " + path + ": " + file.error;
    if (file.too_large) {
        return path + ": the text is longer than " + std::to_string(kMaxTextLength) +
               " bytes (the file holds more than " + std::to_string(kDocumentReadLimit) + " bytes)";
    }
    info = file.info;
    PrepareSettings settings;
    settings.raw = options.raw;
    settings.left_margin = options.settings.left_margin;
    settings.expand_tabs = options.expand_tabs;
    settings.allow_print = options.settings.print_allowed;
    settings.allow_file = options.settings.file_allowed;
    const bool markdown = !options.raw && (options.markdown || HasMarkdownName(path));
    prepared =
        markdown ? PrepareMarkdownText(file.bytes, settings, MarkdownOptions{!options.no_contents})
                 : PrepareDocumentText(file.bytes, settings);
    return "";
}

int Bind(const BindOptions& options) {
    std::string error;
    PreparedText prepared;
    struct stat document_info {};
    error = LoadDocument(options, prepared, document_info);
    if (!error.empty()) return Fail(error);
    const Diagnostics& diagnostics = prepared.diagnostics;
    // A document with errors is reported whole, its warnings with them. Warnings alone are shown
    // once the rest is known to be sound, so that a refusal for another reason stays one message.
    if (!prepared.error.empty() || HasErrors(diagnostics) ||
        (options.strict && !diagnostics.empty())) {
        ReportDiagnostics(options.document, prepared.error, diagnostics, options.strict);
        return 1;
    }
    const std::vector<std::string> colour_warnings = ColourWarnings(options.settings);
    if (options.strict && !colour_warnings.empty()) {
        for (const std::string& warning : colour_warnings)
            std::cerr << "selfdoc-bind: warning: " << warning << "\n";
        return Fail("--colours hides text and --strict; nothing written");
    }

    const std::string viewer = options.viewer.empty() ? DefaultViewer(error) : options.viewer;
    if (!error.empty()) return Fail(error);
    ReaderFile reader;
    error = LoadReader(viewer, "the reader ", true, reader);
    if (!error.empty()) return Fail(error);

    const std::string& output = options.output;
    const OutputTarget target = InspectOutput(output);
    if (target.resolves && SameFile(target.info, reader.info)) {
        return Fail("output " + output + " is the reader " + viewer +
                    " itself; choose another OUTPUT");
    }
    if (target.resolves && SameFile(target.info, document_info)) {
        return Fail("output " + output + " is the document " + options.document +
                    " itself; choose another OUTPUT");
    }
    if (target.resolves && S_ISDIR(target.info.st_mode)) {
        return Fail("output " + output + ": OUTPUT is a folder; name the file to write");
    }
    if (target.exists && !options.force)
        return Fail("output " + output + " already exists (use --force to replace it)");

    ReportDiagnostics(options.document, "", diagnostics, options.strict);
    for (const std::string& warning : colour_warnings)
        std::cerr << "selfdoc-bind: warning: " << warning << "\n";
    BlockContents contents = options.settings;
    contents.text = prepared.text;
    std::string bound = WithBlockImage(reader.bytes, reader.marker, MakeBlockImage(contents));
    if (!options.lang.empty()) {
        if (!IsPageReader(reader.bytes)) {
            std::cerr << "selfdoc-bind: warning: --lang " << options.lang << " is for a web page "
                      << "reader; " << viewer << " is not one, so it is left out\n";
        } else if (!SetPageLanguage(bound, options.lang)) {
            return Fail("the reader " + viewer +
                        " is a page without its html element's lang; "
                        "use a page that make web built");
        }
    }
    // The copy runs as the reader does (a page is opened, not run); setuid and setgid bits are
    // not carried over.
    const mode_t mode = (reader.info.st_mode & 0777) | (IsPageReader(reader.bytes) ? 0 : S_IXUSR);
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
        case BindMode::Version:
            if (!WriteToStandardOutput(
                    parsed.options.mode == BindMode::Help ? BindUsage() : BindVersion(), true)) {
                return Fail(std::string("cannot write to standard output: ") +
                            std::strerror(errno));
            }
            return 0;
        case BindMode::Show:
        case BindMode::Extract: return Inspect(parsed.options);
        case BindMode::Bind: break;
    }
    return Bind(parsed.options);
}

}  // namespace selfdoc
