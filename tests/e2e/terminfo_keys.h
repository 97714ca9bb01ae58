// What a terminal of a given type sends for a key, read from its terminal description.
#pragma once

#include <optional>
#include <string>

namespace selfdoc {

// The string capability `capability` (kcud1, knp, kPRV5...) of terminal type `term`, or
// nothing when the type is unknown or lacks it. Extended names such as kPRV5 are included.
std::optional<std::string> TerminfoString(const std::string& term, const std::string& capability);

}  // namespace selfdoc
