#include "uploadlist/UploadChecks.h"

#include "res/StringTable.h"

namespace zr415::uploadlist {

namespace {
constexpr std::uint32_t kNoFreeMemory = 1105;
constexpr std::uint32_t kFirstDoesNotFit = 1106;
}  // namespace

std::string UnitFullText(const UploadList& list) {
    const BitstreamEntry* first = list.TakeFirst();
    if (!first) return {};
    if (list.freeBytes == 0)
        return res::FormatMessage(res::LoadString(kNoFreeMemory), std::to_string(list.totalBytes));
    const std::uint64_t needed = EntryCost(*first);
    if (list.freeBytes >= needed) return {};
    return res::FormatMessage(res::LoadString(kFirstDoesNotFit),
                              {std::to_string(list.freeBytes),
                               std::string(catalogue::TextOf(first->fileName)),
                               std::to_string(needed)});
}

}  // namespace zr415::uploadlist
