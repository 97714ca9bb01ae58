// What a terminal of a given type sends for a key, read from its terminal description.
#pragma once

#include <optional>
#include <string>

namespace selfdoc {

// The string capability `capability` (kcud1, knp, kPRV5...) of terminal type `term`, or
// nothing when the type is unknown or lacks it. Extended names such as kPRV5 are included.
// `terminfo_folder`, when given, is searched first, as the program sees it through TERMINFO.
std::optional<std::string> TerminfoString(const std::string& term, const std::string& capability,
                                          const std::string& terminfo_folder = "");

}  // namespace selfdoc
