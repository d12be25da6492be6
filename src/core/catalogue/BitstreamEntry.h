#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace zr415::catalogue {

// One bitstream as a list row or an upload-list entry holds it. Plain data with fixed-size
// text fields and no pointers, so a byte copy is a full copy. Create it zero-filled
// (`BitstreamEntry e{};`): the decoder only sets what the name carries.
struct BitstreamEntry {
    char fileName[260];       // name without folder; empty for rows reported by the unit
    char filePath[260];       // full path of the file; empty when known only by name
    std::uint32_t fileSize;   // bytes; kFileSizeTooLarge when the file does not fit 32 bits
    std::int32_t formatCode;  // 0 unrecognised, 1 "MZ", 2 "QZ", 3 "NQ"
    char formatText[4];
    std::int32_t hzPerChan;
    char hzPerChanText[4];
    std::int32_t dataRate;
    char videoText[12];
    std::int32_t bitDepth;
    char configText[8];
    std::int32_t levelDb;      // -999 is silence
    std::uint32_t dataOffset;  // 0: the bytes are the whole file at filePath
    char containerPath[260];   // list file holding the bytes when dataOffset is not 0
};

inline constexpr std::int32_t kLevelSilence = -999;

// Files of 4 GiB and more do not fit the 32-bit size: they carry this marker and are refused
// wherever they would be counted or saved.
inline constexpr std::uint32_t kFileSizeTooLarge = 0xFFFFFFFFu;
inline constexpr std::uint64_t kLargestFileSize = kFileSizeTooLarge - 1;

// Copies `text` into a fixed text field. Returns false, leaving the field empty, when the
// text and its terminating zero do not fit: a cut path would name another file.
template <std::size_t N>
bool SetText(char (&field)[N], std::string_view text) {
    if (text.size() >= N || text.find('\0') != std::string_view::npos) {
        field[0] = '\0';
        return false;
    }
    std::memcpy(field, text.data(), text.size());
    std::memset(field + text.size(), 0, N - text.size());
    return true;
}

// The text of a fixed field, never reading past it even without a terminating zero.
template <std::size_t N>
std::string_view TextOf(const char (&field)[N]) {
    if constexpr (N <= 16) {
        // The short property fields are measured in place: cheaper than a library call.
        std::size_t n = 0;
        while (n < N && field[n] != '\0') ++n;
        return std::string_view(field, n);
    } else {
        return std::string_view(field, strnlen(field, N));
    }
}

// Size marker for a file of `size` bytes.
inline std::uint32_t FileSizeField(std::uint64_t size) {
    return size > kLargestFileSize ? kFileSizeTooLarge : static_cast<std::uint32_t>(size);
}

}  // namespace zr415::catalogue
