/*
 * Reads a unit's state in three blocking queries over one UnitLink, stopping at the first failure
 * and recording which step failed and which figures are valid.
 */
#include "core/unit/UnitRefresh.h"

#include <algorithm>
#include <cstring>

#include "core/unit/ListReply.h"
#include "core/unit/UnitLink.h"

namespace zr415::unit {

int UsedPercent(std::uint32_t freeBytes, std::uint32_t totalBytes) {
    if (totalBytes == 0) return 0;
    // Done in 64 bits so free times 100 cannot overflow; free 750 of 1000 gives 100 - 75 = 25,
    // free 1200 of 1000 gives -20, clamped to 0.
    const std::int64_t used = 100 - std::int64_t{freeBytes} * 100 / totalBytes;
    return static_cast<int>(std::clamp<std::int64_t>(used, 0, 100));
}

std::size_t NameRoom(std::uint32_t streamLimit) {
    return streamLimit != 0 ? UnitLink::ListBufferSize(streamLimit) : kMaxListBufferBytes;
}

UnitSnapshot RefreshUnit(UnitLink& link) {
    UnitSnapshot s;
    s.status = link.QueryMemory(s.freeBytes, s.totalBytes);
    if (s.status != StatusOk) {
        s.failedStep = RefreshStep::Memory;
        return s;
    }
    s.memoryRead = true;
    s.usedPercent = UsedPercent(s.freeBytes, s.totalBytes);
    s.status = link.QueryStreamLimit(s.streamLimit);
    if (s.status != StatusOk) {
        s.failedStep = RefreshStep::StreamLimit;
        return s;
    }
    s.limitRead = true;
    // Zero-filled, as ListBitstreams requires of its caller.
    std::vector<std::uint8_t> buffer(NameRoom(s.streamLimit), 0);
    std::size_t received = 0;
    s.status = link.ListBitstreams(buffer, &received);
    if (s.status != StatusOk) {
        s.failedStep = RefreshStep::List;
        return s;
    }
    // The reply text ends at its first zero byte.
    const char* text = reinterpret_cast<const char*>(buffer.data());
    // Bounded by both counts, so a reply with no zero byte is cut at the bytes actually stored.
    const std::size_t length = strnlen(text, std::min(received, buffer.size()));
    s.names = SplitListReply(std::string_view(text, length));
    return s;
}

}  // namespace zr415::unit
