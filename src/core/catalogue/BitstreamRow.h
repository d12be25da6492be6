#pragma once

#include <array>
#include <string>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::catalogue {

// The texts of columns 1 to 7 of a bitstream list row (column 0, the name, is the caller's).
// Index 0 here is column 1. An empty text is a cell that is left unwritten.
using BitstreamRowTexts = std::array<std::string, 7>;

BitstreamRowTexts BitstreamRow(const BitstreamEntry& entry);

}  // namespace zr415::catalogue
