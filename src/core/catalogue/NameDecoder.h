#pragma once

#include <string_view>

#include "core/catalogue/BitstreamEntry.h"

namespace zr415::catalogue {

// Fills the properties of a zero-filled `entry` from a bitstream name (a 20-character file
// name or a 16-character name stem). Reads the file size from `entry.filePath` when set.
// Never fails: an unusable name gives format 0, "--".
void DecodeBitstreamName(const char* name, BitstreamEntry& entry);

// Properties only, without touching the file system. Returns true when the name is one whose
// file size belongs in the record (an accepted name), false when decoding stopped early.
bool DecodeBitstreamProperties(std::string_view name, BitstreamEntry& entry);

// Whether DecodeBitstreamProperties accepts `name`, so its file's size belongs in the record;
// decides without decoding.
bool NameCarriesSize(std::string_view name);

// True for names of exactly 16 or 20 bytes containing "bin" or "dld" (case-sensitive).
bool IsBitstreamFileName(std::string_view name);
inline constexpr std::size_t kLongestBitstreamName = 20;

}  // namespace zr415::catalogue
