#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zr415::version {

struct VersionValue {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;  // in bytes
    bool isText = false;   // UTF-16 text rather than binary
};

// Finds a value in a version resource by its query path: "\" is the root block's value (the
// fixed record), "\VarFileInfo\Translation" or "\StringFileInfo\040904b0\ProductName" name
// blocks below it; names compare without regard to ASCII case. Every length is checked against
// its enclosing block, so damaged data yields false, never a read outside `data`.
bool QueryVersionValue(const std::uint8_t* data, std::size_t size, std::string_view path,
                       VersionValue* out);

}  // namespace zr415::version
