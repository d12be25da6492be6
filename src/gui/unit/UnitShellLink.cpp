#include "gui/unit/UnitShellLink.h"

#include "core/unit/LinkFailureText.h"

namespace zr415::gui {

UnitShellLink::UnitShellLink(unit::UnitLink& link)
    : link_(link), resolver_(unit::DefaultPortDevice) {}

void UnitShellLink::SetPortResolver(unit::PortResolver resolver) {
    resolver_ = resolver;
    link_.SetPortResolver(std::move(resolver));
}

int UnitShellLink::SelectPort(int port, int baud) {
    const int status = link_.SelectPort(port, baud);
    if (port >= 1 && port <= 4) {
        problems_[port] = status == 0 ? std::string()
                                      : unit::LinkFailureText(status, link_.LastOpenError(),
                                                              link_.DevicePath());
        briefs_[port] = status == 0 ? std::string() : unit::OpenFailureBrief(link_.LastOpenError());
    }
    return status;
}

int UnitShellLink::Ping() { return link_.Ping(); }

std::string UnitShellLink::DevicePath(int port) const {
    const std::string device = resolver_ ? resolver_(port) : std::string();
    return device.empty() ? std::string("no device") : device;
}

std::string UnitShellLink::OpenProblem(int port) const {
    return port >= 1 && port <= 4 ? problems_[port] : std::string();
}

std::string UnitShellLink::OpenProblemBrief(int port) const {
    return port >= 1 && port <= 4 ? briefs_[port] : std::string();
}

}  // namespace zr415::gui
