#pragma once

#include <cstddef>
#include <cstdint>

// Layout of a bitstream list file: a header, entries of name, length, bytes and an entry
// marker, then an end marker. Integers are 32-bit little-endian.
namespace zr415::uploadlist::listfile {

inline constexpr char kSignature[] = "ZR415 Bistream List";  // spelled as files carry it
inline constexpr std::size_t kSignatureField = 20;
inline constexpr std::uint32_t kFormatNumber = 1;
inline constexpr std::size_t kNameField = 260;
inline constexpr std::size_t kHeaderSize = 288;  // signature, format, own name, count
inline constexpr std::size_t kFormatOffset = 20;
inline constexpr std::size_t kOwnNameOffset = 24;
inline constexpr std::size_t kCountOffset = 284;
inline constexpr std::size_t kRecordSize = 264;  // name, length; the bytes follow
inline constexpr std::size_t kLengthOffset = 260;
inline constexpr char kEntryMarker[4] = {'0', '0', 'E', 'F'};
inline constexpr char kEndMarker[4] = {'0', '0', 'F', 'F'};
inline constexpr std::size_t kMarkerSize = 4;

inline std::uint32_t GetU32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}

inline void PutU32(unsigned char* p, std::uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

}  // namespace zr415::uploadlist::listfile
