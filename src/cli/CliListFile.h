#pragma once

#include <string>

#include "core/uploadlist/UploadList.h"

namespace zr415::cli {

// Reads the list file at `path` into `list`. On failure prints one line that names the file
// and says why ("no such file", "not a bitstream list file"), prefixed with `who`
// ("zr415 bsl show"), and returns false.
bool LoadListFile(uploadlist::UploadList& list, const std::string& path, const std::string& who);

// The same without printing: `why` gets the reason ("no such file or directory", "is not a
// bitstream list file").
bool ReadListFileFor(uploadlist::UploadList& list, const std::string& path, std::string* why);

// Whether `path` ends in ".bsl", the list file extension, in any case.
bool HasListFileExtension(const std::string& path);

}  // namespace zr415::cli
