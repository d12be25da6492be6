#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::cli {

// The bitstream list as the desktop shows it: the name column and the seven decoded columns,
// built a row at a time and printed whole (each column is as wide as its widest cell). Cell
// texts share one arena, so a folder of many thousand rows costs little more than its bytes.
class BitstreamTable {
public:
    BitstreamTable();  // the heading row
    void AddRow(std::string_view name, const catalogue::BitstreamEntry& entry);
    void Print(FILE* out) const;

private:
    std::string cells_;
    std::vector<std::size_t> ends_;  // where each cell ends in cells_, 8 a row
};

// The table of `entries`, each shown by its name in `names`.
void PrintBitstreamTable(FILE* out, const std::vector<catalogue::BitstreamEntry>& entries,
                         const std::vector<std::string>& names);

// One JSON object with the record's field names as keys and "row": the seven column texts.
// `withPath` adds "filePath".
std::string BitstreamJson(const catalogue::BitstreamEntry& entry, bool withPath);

}  // namespace zr415::cli
