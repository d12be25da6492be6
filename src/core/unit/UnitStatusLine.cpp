#include "core/unit/UnitStatusLine.h"

#include <cstdio>

#include "core/text/FigureText.h"
#include "core/unit/LinkFailureText.h"

namespace zr415::unit {

std::string UnitStatusLine(const UnitStatusReport& r) {
    std::string line = r.portName;
    if (!r.device.empty()) line += " (" + r.device + ")";
    char at[16];
    std::snprintf(at, sizeof at, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
    if (r.released)
        return line + ": released at " + at +
               " for other programs; Refresh, Upload or Erase All opens it again";
    if (!r.asked) return line + ": not asked yet";
    if (r.status == StatusOk) {
        return line + ": answered at " + at + ", " + text::FormatBytes(r.freeBytes) + " free of " +
               text::FormatBytes(r.totalBytes);
    }
    return line + ": not answering at " + at + ". " +
           LinkFailureText(r.status, r.openError, r.device, {}, r.listReplyEnd);
}

}  // namespace zr415::unit
