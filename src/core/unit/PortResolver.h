#pragma once

#include <functional>
#include <string>

namespace zr415::unit {

// Maps a 1-based port number (COMn) to the device path to open; an empty path means the port
// has no device. The settings layer supplies one backed by its port map.
using PortResolver = std::function<std::string(int port)>;

// The legacy mapping: port n is /dev/ttyS{n-1}; empty for n < 1.
std::string DefaultPortDevice(int port);

}  // namespace zr415::unit
