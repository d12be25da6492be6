#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zr415::sim {

inline constexpr std::size_t kNameStemLength = 16;

// True when the first 16 bytes of a bitstream can stand as its name on the unit: printable
// characters (a name travels in a line-feed separated list) in a layout the tool decodes.
bool IsValidNameStem(std::span<const std::uint8_t> bytes);

// The name a stream gets when its first bytes are no name stem: 16 characters, unique per run.
std::string GeneratedName(std::uint64_t sequence);

}  // namespace zr415::sim
