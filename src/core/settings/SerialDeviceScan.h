#pragma once

#include <string>
#include <vector>

namespace zr415::settings {

struct SerialDevice {
    std::string devicePath;  // /dev/ttyUSB0
    std::string stableName;  // /dev/serial/by-id/... for USB adapters, else empty
    std::string driver;      // the kernel driver's name when known
};

// The serial devices with hardware behind them, found through the kernel's tty class: consoles
// and pseudo-terminals have no device, and legacy ttyS nodes whose UART type is 0 are phantoms.
class SerialDeviceScan {
public:
    explicit SerialDeviceScan(std::string ttyClassDir = "/sys/class/tty",
                              std::string devDir = "/dev");
    std::vector<SerialDevice> Scan() const;

private:
    std::string ttyClassDir_;
    std::string devDir_;
};

}  // namespace zr415::settings
