#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/unit/SerialPort.h"

namespace zr415::unit {

// The byte channel for a network device string: Telnet with the COM port option for
// "rfc2217://", raw TCP for "socket://" (and for a malformed one of either, whose Open then
// says what is wrong). nullptr for anything else: a local device path.
std::unique_ptr<SerialPort> MakeNetworkChannel(const std::string& device);

// How long a raw network port must stay connected before a probe counts it available: a
// server that turns a client away (port in use, device missing) closes at once. Its connect
// bound is shortened by this much, so a probe of either kind ends within the connect bound.
inline constexpr int kSocketProbeSettleMs = 200;

// Opens `device` as the port probes do and closes it again: a network port through its own
// channel (available once the server confirmed the line settings, or a raw one stayed
// connected for kSocketProbeSettleMs), a local path through `local`. The reason is None when
// the port is available.
OpenError ProbeDevice(const std::string& device, const std::string& lineSettings,
                      SerialPort& local);

// Probes the network devices among `devices` side by side (those naming one server port one
// after the other: it takes one client at a time), so the whole probe ends within the connect
// bound. Entries that are not network devices are left as they are in `results`, which gets
// one entry per device.
void ProbeNetworkDevices(const std::vector<std::string>& devices, const std::string& lineSettings,
                         std::vector<OpenError>* results);

}  // namespace zr415::unit
