#pragma once

#include <string>
#include <vector>

#include "core/settings/SerialDeviceScan.h"

namespace zr415::settings {

// One device a user can point a COM port at.
struct DeviceChoice {
    std::string path;   // what is stored in the Ports mapping
    std::string label;  // what the picker shows
};

// The devices present, in the order a user looks for them: USB adapters by their stable
// /dev/serial/by-id name (labelled with the adapter's name, which survives replugging), then
// ttyUSB, ttyACM and ttyS nodes, then any other serial device.
std::vector<DeviceChoice> SerialDeviceChoices(const std::vector<SerialDevice>& devices);

// "usb-FTDI_FT232R_USB_UART_A12345-if00-port0" -> "FTDI FT232R USB UART A12345".
std::string AdapterName(const std::string& byIdName);

}  // namespace zr415::settings
