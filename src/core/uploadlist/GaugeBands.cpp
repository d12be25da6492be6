#include "core/uploadlist/GaugeBands.h"

#include <algorithm>

namespace zr415::uploadlist {

GaugeBands GaugeBands::Compute(int areaHeight, int usedPercent, std::uint64_t requiredBytes,
                               std::uint32_t totalBytes) {
    GaugeBands g;
    const std::int64_t h = std::max(areaHeight, 0);
    if (totalBytes == 0) {
        g.free = {1, static_cast<int>(h)};
        return g;
    }
    g.plain = false;
    const std::int64_t usedH = std::clamp<std::int64_t>(usedPercent * h / 100, 0, h);
    // Percent first, as the gauge has always rounded; 64 bits keep it from overflowing.
    const std::uint64_t requiredPercent = std::min<std::uint64_t>(
        requiredBytes / totalBytes * 100 + requiredBytes % totalBytes * 100 / totalBytes, 100);
    std::int64_t requiredH =
        static_cast<std::int64_t>(std::min<std::uint64_t>(requiredPercent * h / 100, h - usedH));
    // A queued bitstream smaller than one row of the gauge would otherwise not show at all.
    if (requiredBytes > 0 && requiredH == 0 && usedH < h) requiredH = 1;
    g.used = {static_cast<int>(h - usedH + 1), static_cast<int>(usedH)};
    g.required = {static_cast<int>(h - usedH - requiredH + 1), static_cast<int>(requiredH)};
    g.free = {1, static_cast<int>(h - usedH - requiredH)};
    return g;
}

}  // namespace zr415::uploadlist
