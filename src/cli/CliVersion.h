#pragma once

#include <string>

namespace zr415::cli {
// "PROGRAM VERSION", the line --version prints.
std::string VersionLine(const std::string& program);
}
