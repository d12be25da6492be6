#pragma once

#include <string>

#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::cli {

// Reads the list file at `path` into `list`, without printing: on failure `why` gets the reason
// ("no such file or directory", "is not a bitstream list file"). `info` (when given) tells how
// much of its promise the file kept and names its entries of 0 bytes.
bool ReadListFileFor(uploadlist::UploadList& list, const std::string& path, std::string* why,
                     uploadlist::ListFileReadInfo* info = nullptr);

// Why `path`, looked at before it is opened, cannot be read as a list file ("is a folder, not a
// bitstream list file", "is not a regular file", the system's cause), or "" when it may be.
std::string ListFileInputProblem(const std::string& path);

// "truncated: 2 of 3 entries" when the file held fewer entries than its header promised;
// empty otherwise.
std::string TruncationNote(const uploadlist::ListFileReadInfo& info);

}  // namespace zr415::cli
