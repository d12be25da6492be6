#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/unit/UnitStatus.h"

namespace zr415::unit {

class UnitLink;

// Which query of a refresh failed.
enum class RefreshStep { None, Memory, StreamLimit, List };

// What one refresh learnt from the unit. Figures are valid only as far as the exchange got:
// `memoryRead` for free/total/used, `limitRead` for the stream limit, `status == 0` for names.
struct UnitSnapshot {
    UnitStatus status = StatusOk;  // 0, or the status of the first query that failed
    RefreshStep failedStep = RefreshStep::None;
    bool memoryRead = false;
    bool limitRead = false;
    std::uint32_t freeBytes = 0;
    std::uint32_t totalBytes = 0;
    int usedPercent = 0;
    std::uint32_t streamLimit = 0;
    std::vector<std::string> names;  // in the unit's order
    bool ok() const { return status == StatusOk; }
};

// The percentage of memory in use, 100 - floor(free * 100 / total), kept within 0..100 so a
// unit that claims more free than total memory reads as empty; 0 when total is 0.
int UsedPercent(std::uint32_t freeBytes, std::uint32_t totalBytes);

// Bytes of room kept for the list reply of a unit with this stream limit: 21 bytes a name for
// a unit that reports its limit, the largest list buffer for one that reports none (0), so its
// names are read however many there are. A reply that does not fit fails the list.
std::size_t NameRoom(std::uint32_t streamLimit);

// The refresh both front ends make: memory figures, stream limit, then the names. Stops at the
// first query that fails. Prints and shows nothing.
UnitSnapshot RefreshUnit(UnitLink& link);

}  // namespace zr415::unit
