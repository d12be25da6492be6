#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zr415::unit {

// The result of every unit operation: 0 success, 1..19 the unit's own error codes,
// the negative constants below the tool's. A failed list reply can also yield any value
// from -128 to -1 (its last byte taken as a signed 8-bit value).
using UnitStatus = std::int32_t;

inline constexpr UnitStatus StatusOk = 0;
inline constexpr UnitStatus StatusFailed =
    -1;  // short write, short section, no file, bad reply text
inline constexpr UnitStatus StatusFileError = -3;  // the local bitstream file cannot be opened
inline constexpr UnitStatus StatusBadReply = -4;   // acknowledgement byte not understood
inline constexpr UnitStatus StatusPortError = -5;  // the port cannot be opened or configured
inline constexpr UnitStatus StatusTimeout = -6;    // no answer (or too short an answer) in time

inline constexpr UnitStatus kFirstUnitError = 1;
inline constexpr UnitStatus kLastUnitError = 19;

// True for the codes the unit itself reports (1..19).
constexpr bool IsUnitErrorCode(UnitStatus s) { return s >= kFirstUnitError && s <= kLastUnitError; }

// A short lower-case sentence fragment describing `status`, for command-line messages and
// logs, e.g. "the unit did not answer in time". Never empty.
// With `listReplyEnd` (UnitLink::LastListReplyEnd()), a status that came from the last byte of
// a failed list reply is worded as the unit's byte, never as the tool's failure of that value.
std::string UnitStatusText(UnitStatus status,
                           std::optional<std::uint8_t> listReplyEnd = std::nullopt);

}  // namespace zr415::unit
