#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "core/catalogue/LibraryFileRecord.h"

namespace zr415::catalogue {

// The bitstream files found below the library root, in the order they were found. The walker
// thread appends while the user-interface thread reads: every operation takes the one lock
// for its own duration only, so a reader never sees the array while it changes.
class LibraryIndex {
public:
    void Clear();
    void Append(LibraryFileRecord record);
    std::size_t Count() const;
    // A copy of the record at `position`, or nothing when the index has become shorter.
    std::optional<LibraryFileRecord> At(std::size_t position) const;
    // The first record whose file name equals `fileName`, ignoring case.
    std::optional<LibraryFileRecord> FindByFileName(std::string_view fileName) const;
    std::vector<LibraryFileRecord> Snapshot() const;
    // Hands the records over, leaving the index empty: a reader done with the index needs no copy.
    std::vector<LibraryFileRecord> Take();

private:
    mutable std::mutex mutex_;
    std::vector<LibraryFileRecord> records_;
};

// The name and extension part of the record's path.
std::string FileNameOf(const LibraryFileRecord& record);

}  // namespace zr415::catalogue
