#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/session/UploadEvent.h"
#include "core/unit/UnitRefresh.h"

namespace zr415::cli {

// One bitstream an upload sends: a whole file, or a section of a list file.
using UploadItem = session::UploadSource;

// The files of one upload and every reason not to send them, found before any byte is sent.
struct UploadBatch {
    std::vector<UploadItem> items;
    std::vector<std::string> problems;  // "WHAT: why", one a line
    std::vector<std::string> warnings;  // "WHAT: note" that does not stop the upload
    std::uint64_t requiredBytes = 0;    // room the items take in the unit, as the desktop counts it
};

// Reads the operands of `zr415 upload` (bitstream files and .bsl list files) and checks each
// file as the desktop tool does, plus two files sharing a name stem.
UploadBatch GatherUploadBatch(const std::vector<std::string>& operands);

// What keeps the batch off the unit as the refresh found it: names it holds already (ignoring
// case), free memory, and its stream limit, each counted over the whole batch.
std::vector<std::string> CheckAgainstUnit(const UploadBatch& batch, const unit::UnitSnapshot& unit);

}  // namespace zr415::cli
