#pragma once

#include <string>
#include <vector>

namespace zr415::cli {

// The whole command line after the program name: global options, the command, its arguments.
// Returns the exit status.
int RunZr415(const std::vector<std::string>& args);

}  // namespace zr415::cli
