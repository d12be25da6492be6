#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zr415::uploadlist {

// Random access to the bytes of a list file, so the parser can be fed from memory.
class ListFileSource {
public:
    virtual ~ListFileSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads up to `n` bytes at `offset`; returns how many were read (fewer at the end).
    virtual std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const = 0;
};

// One entry of a list file whose record and bytes lie wholly inside the file.
struct ListFileRecord {
    std::string name;          // at most 259 characters
    std::uint32_t length;      // N; 0 for an entry that adds nothing
    std::uint32_t dataOffset;  // offset of the first byte
};

// How much of what its header promises a list file holds.
struct ListFileShape {
    std::uint32_t promised = 0;  // entries the header announces
    std::uint32_t present = 0;   // entries whose record and bytes lie wholly in the file
    // Names of the entries of length 0: they add nothing, and the user is told which.
    std::vector<std::string> emptyNames;
    bool Truncated() const { return present < promised; }
};

// Whether the first kHeaderSize bytes of a file are a list file's header.
bool IsListFileHeader(const unsigned char* header);

// The entries of a list file in order, or nothing when the header is not a list file's.
// Entries of length 0 are returned (and named in `shape`), so callers can show and refuse
// them; entries of negative length, and entries whose bytes are not all in the file, are not.
// Reading stops at the end of the file however many entries the header promises; `shape`
// (when given) tells whether the file held them all.
std::optional<std::vector<ListFileRecord>> ParseListFile(const ListFileSource& source,
                                                         ListFileShape* shape = nullptr);

}  // namespace zr415::uploadlist
