// A yes/no question on the status row.
#pragma once

#include <string_view>

namespace selfdoc {

// Shows the question with " ? (Y/N) " over the status row and waits for Y or N in either case;
// every other key is ignored. Redraws the status row and returns true for Y.
bool AskYesNo(std::string_view question);

}  // namespace selfdoc
