/*
 * Prepares one command's connection to a unit and turns its failures into messages. The
 * constructor chooses how a port number maps to a device name. Open then names the device, opens
 * the trace if asked, hooks the trace into the link, and selects the port at the unit's baud rate.
 * The failure methods combine the status text with advice that depends on the link's last open
 * error and replies.
 */
#include "CliUnitSession.h"

#include <cstdio>

#include "core/settings/SettingsPortResolver.h"
#include "core/unit/LineSettings.h"
#include "core/unit/LinkFailureText.h"

namespace zr415::cli {
using namespace zr415::unit;

namespace {
constexpr int kBaud = unit::kUnitBaud;
}

// --port N opens COMN through the user's Ports map, as the desktop tool does.
PortResolver CliPortResolver() { return settings::SettingsPortResolver(); }

// With --device, the resolver ignores the port number and always returns that device; otherwise
// COM numbers go through the Ports map, and port_ keeps its initial value unless --port gave one.
CliUnitSession::CliUnitSession(const GlobalOptions& options) : options_(options) {
    if (!options_.device.empty()) {
        std::string device = options_.device;
        link_.SetPortResolver([device](int) { return device; });
    } else {
        link_.SetPortResolver(CliPortResolver());
        if (options_.port != 0) port_ = options_.port;
    }
}

bool CliUnitSession::Open(std::string* why) {
    // Callers return its result. With `why` the text is handed back to the caller; without it, the
    // text is printed to standard error.
    const auto fail = [why](const std::string& text) {
        if (why != nullptr)
            *why = text;
        else
            std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    };
    // Name the port without opening it, so the trace header can say which device it is.
    device_ = options_.device.empty() ? CliPortResolver()(port_) : options_.device;
    if (!options_.tracePath.empty()) {
        std::string error;
        if (!trace_.Open(options_.tracePath, device_, &error)) return fail("zr415: " + error);
        // The hook captures `this`, so it records into this session's trace_. It is installed
        // before SelectPort, so bytes exchanged from the opening of the port on are traced.
        link_.SetTraceHook([this](TraceDirection d, std::span<const std::uint8_t> bytes,
                                  std::chrono::steady_clock::time_point when) {
            trace_.Record(d == TraceDirection::Sent, bytes, when);
        });
    }
    // An empty name means the Ports map has no device for this COM number. This is checked after
    // the trace opens, so a requested trace file is still created with its header.
    if (device_.empty())
        return fail("zr415: COM" + std::to_string(port_) +
                    " has no device. Check the port number (--port) or name the device with "
                    "--device.");
    UnitStatus s = link_.SelectPort(port_, kBaud);
    if (s != StatusOk) return fail(FailureText("open " + device_, s));
    return true;
}

std::string CliUnitSession::Advice(UnitStatus status, const std::string& file) const {
    std::string text = LinkFailureText(status, link_.LastOpenError(), device_, file,
                                       link_.LastListReplyEnd(), link_.HasAnswered());
    // Only the command line has these options to name the port by.
    if (status == StatusPortError && (link_.LastOpenError().reason == OpenFailure::Missing ||
                                      link_.LastOpenError().reason == OpenFailure::NotSerial))
        text += " Check the port number (--port) or the device (--device).";
    return text;
}

std::string CliUnitSession::FailureText(const std::string& what, UnitStatus status,
                                        const std::string& file,
                                        const std::string& refusalAdvice) const {
    // refusalAdvice replaces the general advice only for unit error codes, and only when it is
    // given.
    const std::string advice =
        IsUnitErrorCode(status) && !refusalAdvice.empty() ? refusalAdvice : Advice(status, file);
    // The result reads "zr415: cannot WHAT: TEXT (status N)." followed on the next line by the
    // advice.
    return "zr415: cannot " + what + ": " + UnitStatusText(status, link_.LastListReplyEnd()) +
           " (status " + std::to_string(static_cast<int>(status)) + ").\n" + advice;
}

void CliUnitSession::ReportFailure(const std::string& what, UnitStatus status,
                                   const std::string& file,
                                   const std::string& refusalAdvice) const {
    std::fprintf(stderr, "%s\n", FailureText(what, status, file, refusalAdvice).c_str());
}

std::string WithoutProgramName(std::string text) {
    // Only a leading "zr415: " (7 characters) is removed, so the message can be placed inside
    // other text.
    if (text.rfind("zr415: ", 0) == 0) text.erase(0, 7);
    return text;
}

}  // namespace zr415::cli
