#pragma once

#include <cstddef>
#include <string>

#include "core/uploadlist/UploadList.h"

namespace zr415::uploadlist {

// The queued bitstreams need more than the free memory the unit last reported.
inline bool ExceedsFreeMemory(const UploadList& list) {
    return list.freeBytes > 0 && list.requiredBytes() > list.freeBytes;
}

// The unit's bitstreams (`loadedCount`) and the queued ones together pass its stream limit.
inline bool ExceedsStreamLimit(const UploadList& list, std::size_t loadedCount) {
    return list.streamLimit > 0 && loadedCount + list.Count() > list.streamLimit;
}

// Whether an upload may begin after its refresh: a unit that reported no free memory, an
// empty list, or either limit passed stops it.
inline bool UploadMayStart(const UploadList& list, std::size_t loadedCount) {
    return list.freeBytes != 0 && !list.Empty() && !ExceedsFreeMemory(list) &&
           !ExceedsStreamLimit(list, loadedCount);
}

// After a successful refresh: why the unit cannot take even the first queued bitstream (it
// reports no free memory, or less than that entry needs), with the figures; empty when it
// can. An upload that stops for this would otherwise end without a word.
std::string UnitFullText(const UploadList& list);

}  // namespace zr415::uploadlist
