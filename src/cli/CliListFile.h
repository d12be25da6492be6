#pragma once

#include <string>

#include "core/uploadlist/ListFileReader.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::cli {

// Reads the list file at `path` into `list`. On failure prints one line that names the file
// and says why ("no such file", "not a bitstream list file"), prefixed with `who`
// ("zr415 bsl show"), and returns false.
// A list whose header promises more entries than it holds is read as far as it goes, with a
// warning ("truncated: 2 of 3 entries").
bool LoadListFile(uploadlist::UploadList& list, const std::string& path, const std::string& who);

// The same without printing: `why` gets the reason ("no such file or directory", "is not a
// bitstream list file"). `info` (when given) tells how much of its promise the file kept.
bool ReadListFileFor(uploadlist::UploadList& list, const std::string& path, std::string* why,
                     uploadlist::ListFileReadInfo* info = nullptr);

// "truncated: 2 of 3 entries" when the file held fewer entries than its header promised;
// empty otherwise.
std::string TruncationNote(const uploadlist::ListFileReadInfo& info);

}  // namespace zr415::cli
