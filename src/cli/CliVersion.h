#pragma once

#include <string>

namespace zr415::cli {
// What --version prints: "PROGRAM VERSION (PRODUCT)" and the copyright, from the version data.
std::string VersionLine(const std::string& program);
}  // namespace zr415::cli
