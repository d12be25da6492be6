#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/settings/SerialDeviceChoices.h"

namespace zr415::gui {

// What the desktop tool asks of the link to the unit: choosing and releasing the port, the
// start-up ping, and why a port is unavailable (shown beside the port in the COM port dialog).
class PortService {
public:
    virtual ~PortService() = default;
    // Closes the open port and opens COM`port`; 0 on success, a unit status code otherwise.
    virtual int SelectPort(int port, int baud) = 0;
    virtual int Ping() = 0;
    // True when the link holds COM`port` open on the device the port maps to now.
    virtual bool IsOpenOn(int port) const = 0;
    // Closes the port, keeping its name: the next exchange opens it again.
    virtual void ReleasePort() = 0;
    // The device COM`port` maps to, e.g. "/dev/ttyS0".
    virtual std::string DevicePath(int port) const = 0;
    // Why the last attempt to open COM`port` failed, in a sentence; empty when it opened or
    // was not tried.
    virtual std::string OpenProblem(int port) const = 0;
    // The same in a few words ("in use", "not present", "no permission (group dialout)").
    virtual std::string OpenProblemBrief(int port) const = 0;
    // Tries whether COM`port` could be opened now, without disturbing the port in use, and
    // keeps why not for OpenProblem: 0 when it could. kNotProbed when this link cannot tell.
    static constexpr int kNotProbed = -1000;
    virtual int ProbePort(int port) {
        (void)port;
        return kNotProbed;
    }
    // The same for COM`port` as if it were mapped to `device`, which is not stored.
    virtual int ProbeDevice(int port, const std::string& device) {
        (void)port;
        (void)device;
        return kNotProbed;
    }
    // Probes, side by side, the ports among COM1..COM4 that name network devices, without
    // disturbing the port in use, and keeps why not as ProbePort does: per port 0 when it could
    // be opened, kNotProbed for the ports it leaves to one-by-one probing (local devices).
    virtual std::array<int, 4> ProbeNetworkPorts() {
        return {kNotProbed, kNotProbed, kNotProbed, kNotProbed};
    }
    // The serial devices present, as the port picker offers them.
    virtual std::vector<settings::DeviceChoice> PresentDevices() const { return {}; }
    // The device of the port the link holds open (as the port maps now); empty while closed.
    virtual std::string DeviceInUse() const { return {}; }
};

}  // namespace zr415::gui
