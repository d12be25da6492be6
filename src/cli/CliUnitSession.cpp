#include "CliUnitSession.h"

#include <cstdio>

#include "settings/SettingsPortResolver.h"

namespace zr415::cli {
using namespace zr415::unit;

namespace {
constexpr int kBaud = 115200;
}

// --port N opens COMN through the user's Ports map, as the desktop tool does.
PortResolver CliPortResolver() { return settings::SettingsPortResolver(); }

CliUnitSession::CliUnitSession(const GlobalOptions& options) : options_(options) {
    if (!options_.device.empty()) {
        std::string device = options_.device;
        link_.SetPortResolver([device](int) { return device; });
    } else {
        link_.SetPortResolver(CliPortResolver());
        if (options_.port != 0) port_ = options_.port;
    }
}

bool CliUnitSession::Open() {
    // Name the port without opening it, so the trace header can say which device it is.
    device_ = options_.device.empty() ? CliPortResolver()(port_) : options_.device;
    if (!options_.tracePath.empty()) {
        std::string error;
        if (!trace_.Open(options_.tracePath, device_, &error)) {
            std::fprintf(stderr, "zr415: %s\n", error.c_str());
            return false;
        }
        link_.SetTraceHook([this](TraceDirection d, std::span<const std::uint8_t> bytes,
                                  std::chrono::steady_clock::time_point when) {
            trace_.Record(d == TraceDirection::Sent, bytes, when);
        });
    }
    if (device_.empty()) {
        std::fprintf(stderr,
                     "zr415: COM%d has no device. Check the port number (--port) or name the "
                     "device with --device.\n",
                     port_);
        return false;
    }
    UnitStatus s = link_.SelectPort(port_, kBaud);
    if (s != StatusOk) {
        ReportFailure("open " + device_, s);
        return false;
    }
    return true;
}

std::string CliUnitSession::Advice(UnitStatus status, const std::string& file) const {
    const std::string& dev = device_;
    switch (status) {
        case StatusPortError: {
            const OpenError& e = link_.LastOpenError();
            std::string why = e.text;
            if (!why.empty() && why.back() != '.') why += '.';
            if (!why.empty()) why += ' ';
            switch (e.reason) {
                case OpenFailure::Missing:
                    return why +
                           "Check that the ZR415's serial cable or adapter is plugged in, and the "
                           "port number (--port) or device (--device).";
                case OpenFailure::Busy:
                    return why + "Close the other program that uses " + dev + ", then try again.";
                case OpenFailure::Permission:
                    return why + "Check that your user may open " + dev +
                           (e.group.empty() ? "" : " (member of group '" + e.group + "')") + ".";
                default:
                    return why + "Check that " + dev +
                           " is the serial port the ZR415 is connected to.";
            }
        }
        case StatusFileError:
            return "Check that " + (file.empty() ? std::string("the file") : file) +
                   " exists and that you may read it.";
        case StatusTimeout:
            return "Check that the ZR415 is connected to " + dev +
                   ", switched on, and in the Firmware Upgrade mode.";
        case StatusBadReply:
            return "Check that " + dev +
                   " is the port the ZR415 is connected to and that the unit is in the Firmware "
                   "Upgrade mode.";
        case StatusFailed:
            return "Check the cable to the ZR415 on " + dev + " and try again.";
        default:
            break;
    }
    if (IsUnitErrorCode(status))
        return "Check that the ZR415 is in the Firmware Upgrade mode and has room for the "
               "bitstream; erasing the unit may help.";
    return "Check that the ZR415 is connected to " + dev +
           " and that it is in the Firmware Upgrade mode.";
}

void CliUnitSession::ReportFailure(const std::string& what, UnitStatus status,
                                   const std::string& file, const std::string& refusalAdvice) const {
    const std::string advice =
        IsUnitErrorCode(status) && !refusalAdvice.empty() ? refusalAdvice : Advice(status, file);
    std::fprintf(stderr, "zr415: cannot %s: %s (status %d).\n%s\n", what.c_str(),
                 UnitStatusText(status).c_str(), static_cast<int>(status), advice.c_str());
}

}  // namespace zr415::cli
