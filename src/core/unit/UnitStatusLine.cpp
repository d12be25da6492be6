#include "core/unit/UnitStatusLine.h"

#include <cstdio>

#include "core/unit/LinkFailureText.h"
#include "core/uploadlist/TransferProgress.h"

namespace zr415::unit {

std::string UnitStatusLine(const UnitStatusReport& r) {
    std::string line = r.portName;
    if (!r.device.empty()) line += " (" + r.device + ")";
    if (!r.asked) return line + ": not asked yet";
    char at[16];
    std::snprintf(at, sizeof at, "%02d:%02d:%02d", r.hour % 100, r.minute % 100, r.second % 100);
    if (r.status == StatusOk) {
        return line + ": answered at " + at + ", " + uploadlist::FormatBytes(r.freeBytes) +
               " free of " + uploadlist::FormatBytes(r.totalBytes);
    }
    return line + ": not answering at " + at + ". " +
           LinkFailureText(r.status, r.openError, r.device, {}, r.listReplyEnd);
}

}  // namespace zr415::unit
