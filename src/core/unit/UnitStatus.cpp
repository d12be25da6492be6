#include "core/unit/UnitStatus.h"

#include <cstdio>

#include "core/unit/ListReply.h"

namespace zr415::unit {

std::string UnitStatusText(UnitStatus status, std::optional<std::uint8_t> listReplyEnd) {
    if (listReplyEnd && status != StatusOk) return ListReplyEndText(*listReplyEnd);
    switch (status) {
        case StatusOk:
            return "success";
        case StatusFailed:
            return "the transfer was incomplete or the unit's reply could not be read";
        case StatusFileError:
            return "the bitstream file cannot be opened";
        case StatusBadReply:
            return "the unit answered with an unexpected byte";
        case StatusPortError:
            return "the serial port cannot be opened or configured";
        case StatusTimeout:
            return "the unit did not answer in time";
        default:
            break;
    }
    char text[96];
    if (IsUnitErrorCode(status))
        std::snprintf(text, sizeof text, "the unit reported error %d", static_cast<int>(status));
    else if (status < 0 && status >= -128)
        std::snprintf(text, sizeof text, "the unit's list reply ended with byte 0x%02X",
                      static_cast<unsigned>(status) & 0xFFu);
    else
        std::snprintf(text, sizeof text, "unknown status %d", static_cast<int>(status));
    return text;
}

}  // namespace zr415::unit
