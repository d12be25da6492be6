/*
 * Turns a status code into the user-facing phrase from the string table.
 */
#include "core/unit/UnitStatus.h"

#include <cstdio>
#include <string>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/ListReply.h"

namespace zr415::unit {

std::string UnitStatusText(UnitStatus status, std::optional<std::uint8_t> listReplyEnd) {
    // A recorded list-reply byte outranks every other reading, since its signed value can equal
    // one of the tool's own codes.
    if (listReplyEnd && status != StatusOk) return ListReplyEndText(*listReplyEnd);
    switch (status) {
        case StatusOk:
            return res::Text(res::sid::kStatusSuccess);
        case StatusFailed:
            return res::Text(res::sid::kStatusTransferFailed);
        case StatusFileError:
            return res::Text(res::sid::kStatusFileCannotOpen);
        case StatusBadReply:
            return res::Text(res::sid::kStatusBadReply);
        case StatusPortError:
            return res::Text(res::sid::kStatusPortError);
        case StatusTimeout:
            return res::Text(res::sid::kStatusTimeout);
        default:
            break;
    }
    if (IsUnitErrorCode(status))
        return res::Text(res::sid::kStatusUnitError, {std::to_string(status)});
    // Remaining values from -128 to -1, such as -2, are read as a list reply's last byte: -2
    // prints as 0xFE.
    if (status < 0 && status >= -128) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(status) & 0xFFu);
        return res::Text(res::sid::kStatusListReplyEnd, {byte});
    }
    // Anything else, such as 20 or -200, is reported as unknown with its number.
    return res::Text(res::sid::kStatusUnknown, {std::to_string(status)});
}

}  // namespace zr415::unit
