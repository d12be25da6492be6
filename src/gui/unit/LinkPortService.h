#pragma once

#include <array>
#include <string>

#include "core/unit/PortResolver.h"
#include "core/unit/UnitLink.h"
#include "gui/services/PortService.h"

namespace zr415::gui {

// The port service over the real unit link: it also keeps, per port, why the last open failed,
// so the COM port dialog can say it next to the port.
class LinkPortService : public PortService {
public:
    explicit LinkPortService(unit::UnitLink& link);

    // Both this object and the link map ports to devices through `resolver`.
    void SetPortResolver(unit::PortResolver resolver);

    int SelectPort(int port, int baud) override;
    int Ping() override;
    bool IsOpenOn(int port) const override;
    void ReleasePort() override;
    std::string DevicePath(int port) const override;
    std::string OpenProblem(int port) const override;
    std::string OpenProblemBrief(int port) const override;
    int ProbePort(int port) override;
    int ProbeDevice(int port, const std::string& device) override;
    std::array<int, 4> ProbeNetworkPorts() override;
    std::vector<settings::DeviceChoice> PresentDevices() const override;
    std::string DeviceInUse() const override;

    unit::UnitLink& Link() { return link_; }

private:
    // Keeps the outcome of a probe of COM`port`; the status to return.
    int KeepProbe(int port, const std::string& device, const unit::OpenError& error);
    // True when the link holds COM`port` open on `device`: in use by us, so available.
    bool HeldByLink(int port, const std::string& device) const;

    unit::UnitLink& link_;
    unit::PortResolver resolver_;
    std::array<std::string, 5> problems_;  // by port number 1..4
    std::array<std::string, 5> briefs_;
};

}  // namespace zr415::gui
