#pragma once

#include <cstdint>

namespace zr415::uploadlist {

// One band of the memory gauge: `height` rows from row `top` (rows count from 1, inside the
// frame's one-pixel border).
struct GaugeBand {
    int top = 1;
    int height = 0;
};

// The gauge drawn for the unit figures: either the plain colour over the whole area (no
// memory report yet), or used (blue) at the bottom, required (dark red) above it and free
// (silver) above that, clipped to the area. Required is at least one row high whenever
// anything is required and the area is not full.
struct GaugeBands {
    bool plain = true;
    GaugeBand free;
    GaugeBand required;
    GaugeBand used;

    static GaugeBands Compute(int areaHeight, int usedPercent, std::uint64_t requiredBytes,
                              std::uint32_t totalBytes);
};

}  // namespace zr415::uploadlist
