/*
 * Keeps the shared list of found files behind one mutex. Each call locks only for its own work,
 * and the reading calls return copies, so no caller holds a reference into the vector once the
 * lock is released.
 */
#include "core/catalogue/LibraryIndex.h"

#include <strings.h>

#include <utility>

#include "core/io/PathNames.h"

namespace zr415::catalogue {

void LibraryIndex::Clear() {
    std::vector<LibraryFileRecord> old;
    {
        std::lock_guard lock(mutex_);
        // Swapping under the lock empties the index at once; the old records are freed when old
        // leaves scope.
        old.swap(records_);
    }
    // Records are released outside the lock so readers are not held up by the frees.
}

void LibraryIndex::Append(LibraryFileRecord record) {
    std::lock_guard lock(mutex_);
    records_.push_back(std::move(record));
}

std::size_t LibraryIndex::Count() const {
    std::lock_guard lock(mutex_);
    return records_.size();
}

std::optional<LibraryFileRecord> LibraryIndex::At(std::size_t position) const {
    std::lock_guard lock(mutex_);
    if (position >= records_.size()) return std::nullopt;
    return records_[position];
}

std::optional<LibraryFileRecord> LibraryIndex::FindByFileName(std::string_view fileName) const {
    std::lock_guard lock(mutex_);
    // Linear scan in found order, comparing only the part of each path from FileNameStart. The
    // lengths must match first, so strncasecmp compares whole names.
    for (const auto& r : records_) {
        std::string_view path = r.fullPath;
        const std::string_view name = path.substr(io::FileNameStart(path));
        if (name.size() == fileName.size() &&
            ::strncasecmp(name.data(), fileName.data(), name.size()) == 0)
            return r;
    }
    return std::nullopt;
}

std::vector<LibraryFileRecord> LibraryIndex::Snapshot() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<LibraryFileRecord> LibraryIndex::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(records_, {});
}

std::string FileNameOf(const LibraryFileRecord& record) {
    return io::FileNamePart(record.fullPath);
}

}  // namespace zr415::catalogue
