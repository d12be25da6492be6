#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zr415::version {

// Reads `n` bytes at `offset` of an image into `buffer`; false when they are not all there.
using ReadAt = std::function<bool(std::uint64_t offset, void* buffer, std::size_t n)>;

// Copies the contents of the section called `name` of an ELF image (32- or 64-bit, either byte
// order) of `imageSize` bytes. False when the image is no ELF file, has no such section, or the
// section is empty or larger than `maxBytes`.
bool ReadElfSection(const ReadAt& read, std::uint64_t imageSize, std::string_view name,
                    std::size_t maxBytes, std::vector<std::uint8_t>* out);

// The same for a file on disk.
bool ReadElfSectionFromFile(const std::string& path, std::string_view name, std::size_t maxBytes,
                            std::vector<std::uint8_t>* out);

}  // namespace zr415::version
