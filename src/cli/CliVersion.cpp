/*
 * Gives --version its line by handing the program name to the shared version text.
 */
#include "CliVersion.h"

#include "core/version/ProgramVersion.h"

namespace zr415::cli {
std::string VersionLine(const std::string& program) { return version::ProgramVersionText(program); }
}  // namespace zr415::cli
