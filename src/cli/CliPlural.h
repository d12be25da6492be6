#pragma once

#include <cstdint>
#include <string>

namespace zr415::cli {

// "1 byte", "2 bytes", "0 bitstreams": a count with its noun in the right number.
inline std::string Counted(std::uint64_t n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

}  // namespace zr415::cli
