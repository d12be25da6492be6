#pragma once

#include <string>
#include <vector>

#include "core/uploadlist/ListFileReader.h"

namespace zr415::cli {

// What keeps the list files of an upload off the unit besides the batch's own checks: a list
// whose entries stop before its header's count (unless the user accepts that), and entries of
// 0 bytes, each named.
struct WholeListVerdict {
    std::vector<std::string> problems;  // "LIST: why", one a line
    bool truncated = false;             // a list cut short is part of the upload (accepted)
};

// Reads the header and records of every operand that is a list file (by its extension).
// Operands that cannot be read as list files are left to the batch's checks.
WholeListVerdict CheckListFilesWhole(const std::vector<std::string>& operands,
                                     bool acceptTruncated);

// The same for one list file already read, for a caller that holds its read info.
std::vector<std::string> WholeListProblems(const std::string& path,
                                           const uploadlist::ListFileReadInfo& info,
                                           bool acceptTruncated);

}  // namespace zr415::cli
