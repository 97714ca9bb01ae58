// The terminfo parameter language run by the reader itself: a string such as a colour or cursor
// command with its parameters filled in, without the library's interpreter, which costs
// thousands of instructions a call. It covers what terminal descriptions use for their commands
// (parameters, constants, arithmetic, comparisons and conditions, decimal numbers and
// characters); for anything else (variables, strings, other number formats) it declines, and the
// caller asks the library.
#pragma once

#include <string>
#include <string_view>

namespace selfdoc {

// Appends `cap` with parameters p1 and p2 filled in to `out`, as the terminfo library expands
// it, and returns true; returns false, leaving `out` as it was, for a form it leaves to the
// library.
bool ExpandParameters(std::string_view cap, int p1, int p2, std::string& out);

}  // namespace selfdoc
