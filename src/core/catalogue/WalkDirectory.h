#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/catalogue/LibraryIndex.h"

namespace zr415::catalogue {

// Appends to `index` every file below `folder` (a path ending in '/', or empty for the
// current directory) whose name matches `pattern` ignoring case. A folder's subfolders are
// walked first, then its own files are added, each in name order (NameOrder.h). Stops soon after
// another thread sets `abortFlag`. Symbolic links to folders are not followed, so a link cycle
// cannot recurse forever. Returns the number of records appended.
std::size_t WalkDirectory(LibraryIndex& index, const std::string& folder,
                          const std::string& pattern, const std::atomic<std::int32_t>& abortFlag);

}  // namespace zr415::catalogue
