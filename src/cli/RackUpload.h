#pragma once

#include <string>
#include <vector>

#include "CliCommand.h"
#include "UploadBatch.h"

namespace zr415::cli {

// `zr415 upload` to every unit of g.units at once: each unit on its own worker with its own
// session. Every unit is refreshed and checked before any byte goes; a unit that fails its
// checks refuses the whole batch (exit 2) unless --keep-going leaves it out.
int RunRackUpload(const GlobalOptions& g, const ParsedArgs& args, const UploadBatch& batch);

// The units the global options name: g.units, or the one unit of --port/--device.
std::vector<UnitTarget> TargetsOf(const GlobalOptions& g);

// The command line that erases one unit, for the advice after a cut transfer.
std::string EraseCommandFor(const UnitTarget& target);

}  // namespace zr415::cli
