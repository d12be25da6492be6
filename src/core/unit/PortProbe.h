#pragma once

#include <string>

#include "core/unit/SerialPort.h"

namespace zr415::unit {

// Opens `device` as the unit's link opens its port, sets the unit's line and closes it again:
// whether the port could be used now, and why not (reason None when it could). Sends nothing.
OpenError ProbeDevice(const std::string& device);

}  // namespace zr415::unit
