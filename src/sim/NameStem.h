#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/catalogue/NameStem.h"

namespace zr415::sim {

// The unit names a stream by its first bytes, as the tool names a file by its name stem.
using catalogue::kNameStemLength;

// True when the first 16 bytes of a bitstream can stand as its name on the unit: printable
// characters (a name travels in a line-feed separated list) in a layout the tool decodes.
bool IsValidNameStem(std::span<const std::uint8_t> bytes);

// The name a stream gets when its first bytes are no name stem: 16 characters, unique per run.
std::string GeneratedName(std::uint64_t sequence);

}  // namespace zr415::sim
