#include "catalogue/RowSort.h"

#include <strings.h>

#include <cstring>

namespace zr415::catalogue {
namespace {

bool Greater(const BitstreamEntry& a, const BitstreamEntry& b, int column) {
    switch (column) {
        case 0: return ::strncasecmp(a.fileName, b.fileName, sizeof a.fileName) > 0;
        case 1: return a.formatCode > b.formatCode;
        case 2: return ::strncasecmp(a.configText, b.configText, sizeof a.configText) > 0;
        case 3: return a.dataRate > b.dataRate;
        case 4: return a.bitDepth > b.bitDepth;
        case 5:
            if (a.hzPerChan == 0 && b.hzPerChan == 0)
                return std::strncmp(a.hzPerChanText, b.hzPerChanText, sizeof a.hzPerChanText) >= 0;
            return a.hzPerChan > b.hzPerChan;
        case 6: return ::strncasecmp(a.videoText, b.videoText, sizeof a.videoText) > 0;
        case 7: return a.levelDb > b.levelDb;
        default: return false;
    }
}

}  // namespace

int CompareRows(const BitstreamEntry& a, const BitstreamEntry& b, SortKey key) {
    const bool greater = Greater(a, b, key.column);
    return key.descending ? (greater ? 0 : 1) : (greater ? 1 : 0);
}

void SortRows(std::vector<const BitstreamEntry*>& rows, SortKey key) {
    SortRowsBy(rows, key, [](const BitstreamEntry* e) -> const BitstreamEntry& { return *e; });
}

bool IsOnUnit(const std::vector<std::string>& unitNames, std::string_view name) {
    const std::string_view stem = name.substr(0, std::min<std::size_t>(name.size(), 16));
    for (const auto& n : unitNames)
        if (n.size() == stem.size() && ::strncasecmp(n.data(), stem.data(), stem.size()) == 0)
            return true;
    return false;
}

}  // namespace zr415::catalogue
