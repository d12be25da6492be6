/*
 * Port n maps to /dev/ttyS(n-1); below 1, empty.
 */
#include "core/unit/PortResolver.h"

namespace zr415::unit {

std::string DefaultPortDevice(int port) {
    if (port < 1) return std::string();
    return "/dev/ttyS" + std::to_string(port - 1);
}

}  // namespace zr415::unit
