#pragma once

#include <cstddef>
#include <string>

namespace zr415::catalogue {

// The longest path a bitstream record's path field holds (260 bytes with the zero).
inline constexpr std::size_t kMaxRecordPathChars = 259;

// Whether `folder` can be a library folder: its own path and the path of every bitstream file
// directly inside it fit a record. A folder that fails this would be stored and then show
// files it cannot hold, so it is refused when chosen.
bool FolderFitsRecords(const std::string& folder);

}  // namespace zr415::catalogue
