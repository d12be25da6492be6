#pragma once

#include <cstdint>
#include <string>

#include "core/unit/ListReply.h"
#include "core/unit/SerialPort.h"
#include "core/unit/UnitStatus.h"

namespace zr415::unit {

// What the tool last heard from the unit, for the window's status line.
struct UnitStatusReport {
    std::string portName;  // "COM1"
    std::string device;    // the device the port maps to
    bool asked = false;    // false until the first exchange with the unit
    UnitStatus status = StatusOk;
    OpenError openError;                   // explains a -5
    ListReplyEnd listReplyEnd;             // the unit's byte behind a failed list reply
    int hour = 0, minute = 0, second = 0;  // local time of the answer (or of the failure)
    std::uint32_t freeBytes = 0;
    std::uint32_t totalBytes = 0;
};

// "COM1 (/dev/ttyUSB0): answered at 21:03:05, 15.8 MB free of 16.0 MB", or "COM1 (...): not
// answering at 21:03:05. " followed by why, in the words of LinkFailureText, so a dead port
// never reads like an empty unit.
std::string UnitStatusLine(const UnitStatusReport& report);

}  // namespace zr415::unit
