#pragma once

#include <string>

namespace zr415::version {

// What `PROGRAM --version` prints, read from the program's own version data:
// "PROGRAM 1.1.3.0 (ZR415 Zidavuzuz Ozevez)" and the copyright line. Without readable version
// data it says so instead of inventing a number.
std::string ProgramVersionText(const std::string& program);

}  // namespace zr415::version
