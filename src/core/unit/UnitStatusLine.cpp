/*
 * Composes the one-line port status for the window from a UnitStatusReport.
 */
#include "core/unit/UnitStatusLine.h"

#include <cstdio>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/text/FigureText.h"
#include "core/unit/LinkFailureText.h"

namespace zr415::unit {

std::string UnitStatusLine(const UnitStatusReport& r) {
    std::string line = r.portName;
    if (!r.device.empty()) line += " (" + r.device + ")";
    char at[16];
    // Values above 99 are cut to their last two digits by the modulo.
    std::snprintf(at, sizeof at, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
    // A release is worded first, then a port not yet asked, and only then the result of the last
    // exchange.
    if (r.released) return res::Text(res::sid::kStatusLineReleased, {line, at});
    if (!r.asked) return res::Text(res::sid::kStatusLineNotAsked, {line});
    if (r.status == StatusOk) {
        return res::Text(res::sid::kStatusLineAnswered, {line, at, text::FormatBytes(r.freeBytes),
                                                         text::FormatBytes(r.totalBytes)});
    }
    return res::Text(
        res::sid::kStatusLineNotAnswering,
        {line, at, LinkFailureText(r.status, r.openError, r.device, {}, r.listReplyEnd)});
}

}  // namespace zr415::unit
