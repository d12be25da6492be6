#pragma once

#include "CliCommand.h"

namespace zr415::cli {

// info, list and erase for several units (g.units): every unit at once, each on its own
// worker, reported in the order named. A unit that fails is named with why (exit 1); the
// others are still reported.
int RunRackInfo(const GlobalOptions& g, const ParsedArgs& args);
int RunRackList(const GlobalOptions& g, const ParsedArgs& args);
// Asks once, naming every unit, unless --yes.
int RunRackErase(const GlobalOptions& g, const ParsedArgs& args);

}  // namespace zr415::cli
