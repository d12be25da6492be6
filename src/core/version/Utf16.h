#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zr415::version {

// UTF-8 to UTF-16 code units; malformed bytes become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// Little-endian UTF-16 bytes to UTF-8, stopping at the first zero unit; an odd trailing byte is
// ignored and unpaired surrogates become U+FFFD.
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t size);

}  // namespace zr415::version
