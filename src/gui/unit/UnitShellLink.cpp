/*
 * Adapts a UnitLink for the shell by keeping its own copy of the port resolver, the device opened
 * last, and per-port failure texts, both full and brief, for COM1..COM4. SelectPort opens a port
 * through the link and records the outcome. ProbePort tests a port without disturbing the one the
 * link holds. ProbeDevice reuses ProbePort with one port temporarily mapped elsewhere.
 */
#include "gui/unit/UnitShellLink.h"

#include "core/settings/SerialDeviceScan.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/PortProbe.h"

namespace zr415::gui {

UnitShellLink::UnitShellLink(unit::UnitLink& link)
    : link_(link), resolver_(unit::DefaultPortDevice) {}

void UnitShellLink::SetPortResolver(unit::PortResolver resolver) {
    resolver_ = resolver;
    link_.SetPortResolver(std::move(resolver));
}

int UnitShellLink::SelectPort(int port, int baud) {
    const int status = link_.SelectPort(port, baud);
    // The device is remembered only when the open succeeds, so ProbePort can later recognise the
    // held device; otherwise it is emptied.
    openDevice_ = status == unit::StatusOk && resolver_ ? resolver_(port) : std::string();
    // Only ports 1 to 4 keep failure texts; any other port number leaves them untouched.
    if (port >= 1 && port <= 4) {
        problems_[port] =
            status == unit::StatusOk
                ? std::string()
                : unit::LinkFailureText(status, link_.LastOpenError(), link_.DevicePath());
        briefs_[port] = status == unit::StatusOk ? std::string()
                                                 : unit::OpenFailureBrief(link_.LastOpenError());
    }
    return status;
}

int UnitShellLink::Ping() { return link_.Ping(); }

std::string UnitShellLink::DevicePath(int port) const {
    const std::string device = resolver_ ? resolver_(port) : std::string();
    // "no device" is display text, used when there is no resolver or it maps nothing to the port.
    return device.empty() ? std::string("no device") : device;
}

std::string UnitShellLink::OpenProblem(int port) const {
    return port >= 1 && port <= 4 ? problems_[port] : std::string();
}

std::string UnitShellLink::OpenProblemBrief(int port) const {
    return port >= 1 && port <= 4 ? briefs_[port] : std::string();
}

int UnitShellLink::ProbePort(int port) {
    if (port < 1 || port > 4) return unit::StatusPortError;
    const std::string device = resolver_ ? resolver_(port) : std::string();
    // The device the link holds open is in use by us: it is available, and a second open of it
    // would only fail.
    if (link_.IsOpen() && link_.PortNumber() == port && device == openDevice_) {
        problems_[port].clear();
        briefs_[port].clear();
        return unit::StatusOk;
    }
    if (device.empty()) {
        problems_[port] = "No serial device is assigned to COM" + std::to_string(port) + ".";
        briefs_[port] = "no device";
        return unit::StatusPortError;
    }
    const unit::OpenError error = unit::ProbeDevice(device);
    const bool opened = error.reason == unit::OpenFailure::None;
    problems_[port] = opened ? std::string() : error.text;
    briefs_[port] = opened ? std::string() : unit::OpenFailureBrief(error);
    return opened ? unit::StatusOk : unit::StatusPortError;
}

int UnitShellLink::ProbeDevice(int port, const std::string& device) {
    // The probe of a mapped port, with this one port mapped to `device` meanwhile.
    const unit::PortResolver stored = resolver_;
    // For example, ProbeDevice(2, "/dev/ttyS5") makes port 2 resolve to "/dev/ttyS5" while other
    // ports keep their stored mapping.
    resolver_ = [stored, port, device](int p) {
        return p == port ? device : stored ? stored(p) : std::string();
    };
    const int status = ProbePort(port);
    // Only this object's resolver is swapped; the link's resolver is never changed, so no open of
    // the link follows the temporary mapping.
    resolver_ = stored;
    return status;
}

std::vector<settings::DeviceChoice> UnitShellLink::PresentDevices() const {
    return settings::SerialDeviceChoices(settings::SerialDeviceScan().Scan());
}

}  // namespace zr415::gui
