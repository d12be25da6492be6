#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::catalogue {

struct FolderScanResult {
    std::vector<BitstreamEntry> entries;  // bitstream files of the folder, in name order
    bool listed = false;                  // false when the folder could not be listed
    bool aborted = false;                 // the poll asked to stop; entries so far are kept
    std::size_t skippedLongPaths = 0;     // files whose path does not fit the record
};

// Lists the bitstream files directly inside `folder` in name order (NameOrder.h) and decodes
// each. Before the 101st listing entry and every 101st after it, `poll` is called (the caller
// repaints and looks for Escape there); it returns true to stop the scan.
FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll = {});

}  // namespace zr415::catalogue
