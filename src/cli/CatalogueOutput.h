#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::cli {

// The bitstream list as the desktop shows it: the name column and the seven decoded columns.
void PrintBitstreamTable(FILE* out, const std::vector<catalogue::BitstreamEntry>& entries,
                         const std::vector<std::string>& names);

// One JSON object with the record's field names as keys and "row": the seven column texts.
// `withPath` adds "filePath".
std::string BitstreamJson(const catalogue::BitstreamEntry& entry, bool withPath);

}  // namespace zr415::cli
