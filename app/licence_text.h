// The licence of this reader and the notices of the libraries linked into it. Each reader has
// its own text (the build makes it from LICENSE and packaging/notices/), as each links different
// libraries.
#pragma once

#include <string_view>

namespace selfdoc {

std::string_view LicenceText();

}  // namespace selfdoc
