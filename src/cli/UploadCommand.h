#pragma once

#include "CliCommand.h"

namespace zr415::cli {

// zr415 upload [--dry-run] FILE|LIST.bsl...: every check before any byte, then the files in
// order, with Ctrl+C handled by UploadInterrupt.
int RunUpload(const GlobalOptions& global, const ParsedArgs& args);

}  // namespace zr415::cli
