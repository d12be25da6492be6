#include "gui/unit/UnitShellLink.h"

namespace zr415::gui {

namespace {

std::string Brief(const unit::OpenError& e) {
    switch (e.reason) {
        case unit::OpenFailure::None:
            return {};
        case unit::OpenFailure::Missing:
            return "not present";
        case unit::OpenFailure::Busy:
            return e.owner.empty() ? "in use" : "in use by " + e.owner;
        case unit::OpenFailure::Permission:
            return "no permission (group " + (e.group.empty() ? std::string("dialout") : e.group) +
                   ")";
        case unit::OpenFailure::NotSerial:
            return "not a serial port";
        case unit::OpenFailure::BadSettings:
            return "cannot be set up";
        case unit::OpenFailure::Other:
            break;
    }
    return "cannot be opened";
}

}  // namespace

UnitShellLink::UnitShellLink(unit::UnitLink& link)
    : link_(link), resolver_(unit::DefaultPortDevice) {}

void UnitShellLink::SetPortResolver(unit::PortResolver resolver) {
    resolver_ = resolver;
    link_.SetPortResolver(std::move(resolver));
}

int UnitShellLink::SelectPort(int port, int baud) {
    const int status = link_.SelectPort(port, baud);
    if (port >= 1 && port <= 4) {
        problems_[port] = status == 0 ? std::string() : link_.LastOpenError().text;
        briefs_[port] = status == 0 ? std::string() : Brief(link_.LastOpenError());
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
