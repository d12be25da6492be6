#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/LibraryIndex.h"
#include "core/msgbox/MessageHook.h"

namespace zr415::uploadlist {

using catalogue::BitstreamEntry;

// The queue of bitstreams the next upload sends, with the memory accounting that decides
// whether one more may be added. The list box shows each entry's `fileName` in this order.
class UploadList {
public:
    // Unit figures: written only by Refresh; 0 switches the check that uses it off.
    std::uint32_t freeBytes = 0;
    std::uint32_t totalBytes = 0;
    int usedPercent = 0;
    std::uint32_t streamLimit = 0;
    // The list differs from the list file it was last read from or written to.
    bool modified = false;

    const std::vector<BitstreamEntry>& entries() const { return entries_; }
    std::size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    // Sum of (fileSize + 6) over the entries. 64 bits, so it cannot wrap.
    std::uint64_t requiredBytes() const { return requiredBytes_; }

    // Sets the memory figures from a successful memory report; usedPercent as
    // 100 - floor(free * 100 / total) kept within 0..100, 0 when total is 0.
    void SetMemoryFigures(std::uint32_t free, std::uint32_t total);

    // Adds the selected library bitstreams in order, each after the memory and stream checks
    // (`loadedNames`: the rows of the unit's list). Returns how many entries were added.
    std::size_t AddLibrarySelection(const std::vector<const BitstreamEntry*>& selected,
                                    const std::vector<std::string>& loadedNames,
                                    msgbox::MessageHook& hook);
    // Adds one library bitstream unless already queued; asks first when the unit holds its
    // name and `skipQuestion` is false. Returns the answer that decided it, IDOK when none.
    int AddOne(const BitstreamEntry& item, bool skipQuestion,
               const std::vector<std::string>& loadedNames, msgbox::MessageHook& hook);
    // Re-queues the library files of the selected unit names, found in `index` by name plus
    // ".bin" ignoring case. No question and no checks. Returns how many entries were added.
    std::size_t AddLoadedSelection(const std::vector<std::string>& selectedNames,
                                   const catalogue::LibraryIndex& index, msgbox::MessageHook& hook);
    // Removes the entries at the given positions. Returns true when any was removed.
    bool RemoveSelected(std::vector<std::size_t> positions);
    // The first entry, or null when the list is empty.
    const BitstreamEntry* TakeFirst() const { return entries_.empty() ? nullptr : &entries_[0]; }
    // Drops the first entry after it was sent; does not mark the list modified.
    void RemoveFirstUploaded();
    // Appends an entry read from a list file.
    void AppendFromListFile(const BitstreamEntry& entry);
    void Clear();
    void Reserve(std::size_t count) { entries_.reserve(count); }
    // Points the entry at `position` at its bytes inside another list file.
    void Relocate(std::size_t position, std::uint32_t dataOffset, const std::string& containerPath);

private:
    bool AlreadyQueued(std::string_view fileName) const;
    void Append(const BitstreamEntry& entry);

    std::vector<BitstreamEntry> entries_;
    std::uint64_t requiredBytes_ = 0;
};

// Bytes a bitstream of `fileSize` bytes takes in the unit; both front ends count room by it.
inline std::uint64_t StoredCost(std::uint64_t fileSize) { return fileSize + 6; }

// Bytes an entry takes in the unit.
inline std::uint64_t EntryCost(const BitstreamEntry& e) { return StoredCost(e.fileSize); }

}  // namespace zr415::uploadlist
