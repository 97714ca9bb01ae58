// The command line of selfdoc-bind:
//   selfdoc-bind [OPTIONS] DOCUMENT OUTPUT [OPTIONS] | --show FILE |
//   --extract [--utf8 | --markup] FILE |
//   --help |
//   --version
#pragma once

#include <string>
#include <vector>

#include "format/block_image.h"

namespace selfdoc {

enum class BindMode { Bind, Show, Extract, Help, Version };

struct BindOptions {
    BindMode mode = BindMode::Bind;
    std::string viewer;  // the reader to copy; empty: `selfdoc` beside this tool
    bool raw = false;
    bool force = false;
    bool strict = false;           // warnings about the document stop the binding as errors do
    bool utf8 = false;             // --extract writes an editable UTF-8 source
    bool markdown = false;         // DOCUMENT is Markdown whatever its name
    bool no_contents = false;      // Markdown without its contents block
    bool markup = false;           // --extract writes a source in the markup
    unsigned expand_tabs = 0;      // tab stops every this many columns at bind time; 0: off
    std::string lang;              // a web page reader's language (its lang); empty: as it is
    BlockContents settings;        // margin, colours and permission flags; the text comes later
    std::string document, output;  // the operands of Bind
    std::string inspected;         // the file that Show and Extract read
};

struct ParsedOptions {
    BindOptions options;
    std::string error;  // what is wrong with the command line, or empty
};

// `arguments` are the words after the program name.
ParsedOptions ParseBindOptions(const std::vector<std::string>& arguments);

// What the --colours of `settings` would hide: one message for each attribute whose text has
// the colour of its background.
std::vector<std::string> ColourWarnings(const BlockContents& settings);

// The text of --help.
std::string BindUsage();
// The line --version prints.
std::string BindVersion();

}  // namespace selfdoc
