#pragma once

#include <string>

namespace zr415::cli {

// Asks "Erase all bitstreams on TARGET? [y/N]" on standard error and reads the answer from
// standard input (a script may pipe it in). True only for y, Y or yes; otherwise it says
// "Nothing was erased." and returns false.
bool ConfirmErase(const std::string& target);

}  // namespace zr415::cli
