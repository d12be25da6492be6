/*
 * Explains in words why a refreshed unit cannot take the first queued bitstream, comparing its
 * reported free memory with that entry's stored cost.
 */
#include "core/uploadlist/UploadChecks.h"

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::uploadlist {

std::string UnitFullText(const UploadList& list) {
    const BitstreamEntry* first = list.TakeFirst();
    if (!first) return {};
    // A report of exactly 0 free bytes gets its own text, with the unit's total memory.
    if (list.freeBytes == 0)
        return res::Text(res::sid::kUnitHasNoFreeMemory, {std::to_string(list.totalBytes)});
    const std::uint64_t needed = EntryCost(*first);
    // Enough room, e.g. 1006 bytes free for a 1000-byte file costing 1006, gives no text.
    if (list.freeBytes >= needed) return {};
    return res::Text(res::sid::kFirstFileDoesNotFit,
                     {std::to_string(list.freeBytes),
                      std::string(catalogue::TextOf(first->fileName)), std::to_string(needed)});
}

}  // namespace zr415::uploadlist
