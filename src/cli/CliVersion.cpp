#include "CliVersion.h"

namespace zr415::cli {
std::string VersionLine(const std::string& program) { return program + " " + ZR415_VERSION; }
}  // namespace zr415::cli
