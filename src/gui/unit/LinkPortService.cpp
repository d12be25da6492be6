/*
 * Puts the port service over a unit link: opens, pings and releases are passed to the link, and
 * for COM1..COM4 it keeps a full and a brief text of why the last open or probe failed. A port
 * resolver maps each port number to a device path, and this object holds its own copy so that
 * probes and device lookups use the same mapping as the link. ProbePort tests one port and counts
 * the device the link already holds as available. ProbeNetworkPorts tests every network-looking
 * device at once. Both record their outcome through KeepProbe.
 */
#include "gui/unit/LinkPortService.h"

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/settings/SerialDeviceScan.h"
#include "core/unit/LineSettings.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/NetworkChannel.h"
#include "core/unit/NetworkDevice.h"
#include "core/unit/PortProbe.h"
#include "core/unit/PosixSerialPort.h"

namespace zr415::gui {

namespace {
// Line settings for the batched network probe are built from this baud; serial probes in ProbePort
// do not use it.
constexpr int kProbeBaud = 115200;
}  // namespace

// The link's own resolver is not set here; only SetPortResolver hands one to it.
LinkPortService::LinkPortService(unit::UnitLink& link)
    : link_(link), resolver_(unit::DefaultPortDevice) {}

void LinkPortService::SetPortResolver(unit::PortResolver resolver) {
    // Copied before the move, so this object and the link end up with the same mapping.
    resolver_ = resolver;
    link_.SetPortResolver(std::move(resolver));
}

int LinkPortService::SelectPort(int port, int baud) {
    const int status = link_.SelectPort(port, baud);
    // The text arrays have slots only for ports 1..4, with index 0 unused; any other port still
    // gets the link's status back.
    if (port >= 1 && port <= 4) {
        // On success both texts are cleared; on failure the full text is built from the status,
        // the link's last open error and its device path.
        problems_[port] =
            status == unit::StatusOk
                ? std::string()
                : unit::LinkFailureText(status, link_.LastOpenError(), link_.DevicePath());
        briefs_[port] = status == unit::StatusOk ? std::string()
                                                 : unit::OpenFailureBrief(link_.LastOpenError());
    }
    return status;
}

int LinkPortService::Ping() { return link_.Ping(); }

// The device check makes a remapped port count as not open: if the link holds COM2 on device A but
// COM2 now maps to B, this is false.
bool LinkPortService::IsOpenOn(int port) const {
    return link_.IsOpen() && link_.PortNumber() == port &&
           link_.OpenDevice() == (resolver_ ? resolver_(port) : std::string());
}

void LinkPortService::ReleasePort() { link_.ClosePort(); }

std::string LinkPortService::DevicePath(int port) const {
    const std::string device = resolver_ ? resolver_(port) : std::string();
    // A port with no device shows the no-device text rather than an empty path.
    return device.empty() ? res::Text(res::sid::kNoDevice) : device;
}

std::string LinkPortService::DeviceInUse() const {
    return link_.IsOpen() ? link_.DevicePath() : std::string();
}

std::string LinkPortService::OpenProblem(int port) const {
    // An out-of-range port reads as empty, the same as a port with no failure.
    return port >= 1 && port <= 4 ? problems_[port] : std::string();
}

std::string LinkPortService::OpenProblemBrief(int port) const {
    return port >= 1 && port <= 4 ? briefs_[port] : std::string();
}

bool LinkPortService::HeldByLink(int port, const std::string& device) const {
    return link_.IsOpen() && link_.PortNumber() == port && link_.OpenDevice() == device;
}

int LinkPortService::KeepProbe(int port, const std::string& device, const unit::OpenError& error) {
    const bool opened = error.reason == unit::OpenFailure::None;
    // A network port's own text is terse; the failure wording says what to check.
    problems_[port] = opened ? std::string()
                      : unit::IsNetworkFailure(error.reason)
                          ? unit::LinkFailureText(unit::StatusPortError, error, device)
                          : error.text;
    briefs_[port] = opened ? std::string() : unit::OpenFailureBrief(error);
    // Only two statuses come out of a probe: OK or a port error.
    return opened ? unit::StatusOk : unit::StatusPortError;
}

int LinkPortService::ProbePort(int port) {
    // This is rejected before any array write, since the arrays have slots only for ports 1..4.
    if (port < 1 || port > 4) return unit::StatusPortError;
    const std::string device = resolver_ ? resolver_(port) : std::string();
    // The device the link holds open is in use by us: it is available, and a second open of it
    // would only fail.
    if (HeldByLink(port, device)) {
        problems_[port].clear();
        briefs_[port].clear();
        return unit::StatusOk;
    }
    if (device.empty()) {
        problems_[port] = res::Text(res::sid::kNoDeviceForPort, {std::to_string(port)});
        briefs_[port] = res::Text(res::sid::kNoDevice);
        return unit::StatusPortError;
    }
    // The device is opened on its own here; the link's open port is not touched.
    return KeepProbe(port, device, unit::ProbeDevice(device));
}

std::array<int, 4> LinkPortService::ProbeNetworkPorts() {
    // Ports skipped here stay kNotProbed, so callers fall back to ProbePort or SelectPort for
    // them.
    std::array<int, 4> status = {kNotProbed, kNotProbed, kNotProbed, kNotProbed};
    // An empty entry means skip; four entries keep every port at index port - 1.
    std::vector<std::string> devices(4);
    for (int port = 1; port <= 4; ++port) {
        const std::string device = resolver_ ? resolver_(port) : std::string();
        // A port the link holds open is left to ProbePort, which counts it available.
        if (unit::LooksLikeNetworkDevice(device) && !HeldByLink(port, device))
            devices[port - 1] = device;
    }
    std::vector<unit::OpenError> results;
    unit::ProbeNetworkDevices(devices, unit::FormatLineSettings(kProbeBaud), &results);
    // Results are read only for entries that were probed, at the same index as their device.
    for (int port = 1; port <= 4; ++port) {
        if (!devices[port - 1].empty())
            status[port - 1] = KeepProbe(port, devices[port - 1], results[port - 1]);
    }
    return status;
}

int LinkPortService::ProbeDevice(int port, const std::string& device) {
    // The probe of a mapped port, with this one port mapped to `device` meanwhile.
    const unit::PortResolver stored = resolver_;
    // The lambda holds its own copy of the stored resolver: with port 2 and "x", it gives "x" for
    // 2 and the stored device for 1, 3 and 4.
    resolver_ = [stored, port, device](int p) {
        return p == port ? device : stored ? stored(p) : std::string();
    };
    const int status = ProbePort(port);
    // Restored after the probe, so later lookups use the stored mapping again; the link's resolver
    // is never swapped.
    resolver_ = stored;
    return status;
}

std::vector<settings::DeviceChoice> LinkPortService::PresentDevices() const {
    // Scans for devices afresh on every call.
    return settings::SerialDeviceChoices(settings::SerialDeviceScan().Scan());
}

}  // namespace zr415::gui
