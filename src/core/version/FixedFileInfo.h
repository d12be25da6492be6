/*
 * Describes the fixed version record as thirteen 32-bit fields, with its signature value and byte
 * size.
 */
#pragma once

#include <cstdint>

namespace zr415::version {

inline constexpr std::uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
// Thirteen 4-byte fields make 13 × 4 = 52 bytes.
inline constexpr std::size_t kFixedFileInfoBytes = 52;

// The fixed version record: thirteen little-endian 32-bit fields, in this order.
struct FixedFileInfo {
    std::uint32_t signature = 0;
    std::uint32_t strucVersion = 0;
    std::uint32_t fileVersionMS = 0;
    std::uint32_t fileVersionLS = 0;
    std::uint32_t productVersionMS = 0;
    std::uint32_t productVersionLS = 0;
    std::uint32_t fileFlagsMask = 0;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOS = 0;
    std::uint32_t fileType = 0;
    std::uint32_t fileSubtype = 0;
    std::uint32_t fileDateMS = 0;
    std::uint32_t fileDateLS = 0;
};

}  // namespace zr415::version
