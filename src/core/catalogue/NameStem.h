#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zr415::catalogue {

// The unit knows a bitstream by the first 16 characters of its file name (its name stem): the
// unit's list shows stems, and two files of one stem would leave it holding one name twice.
inline constexpr std::size_t kNameStemLength = 16;

// The first 16 characters of `fileName` (all of it when shorter).
inline std::string_view NameStem(std::string_view fileName) {
    return fileName.substr(0, kNameStemLength);
}

// The stem in lower case, for comparing names the way the unit's list is compared: without
// regard to case.
std::string StemKey(std::string_view fileName);

// True when `unitName` is the name stem of `fileName`, ignoring case.
bool IsStemOf(std::string_view unitName, std::string_view fileName);

}  // namespace zr415::catalogue
