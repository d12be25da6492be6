#pragma once

#include <memory>
#include <string>

#include "CliCommand.h"
#include "CliTrace.h"
#include "core/session/UnitSession.h"
#include "core/unit/PortResolver.h"
#include "core/unit/UnitLink.h"

namespace zr415::cli {

// The unit link as the global options describe it (--port, --device, --trace), and the
// sentences that tell a user what a failed status means and what to check.
class CliUnitSession {
public:
    explicit CliUnitSession(const GlobalOptions& options);

    // Opens the trace file and the port. On failure prints why and returns false; with `why`,
    // stores the message there instead of printing it (a rack prints it with the unit's name).
    bool Open(std::string* why = nullptr);
    unit::UnitLink& Link() { return link_; }
    // The unit on that link: refresh, checks, upload, erase.
    session::UnitSession& Unit() { return unit_; }
    const std::string& Device() const { return device_; }
    CliTrace& Trace() { return trace_; }

    // Prints "zr415: cannot WHAT: REASON (status N)." and a line on what to check.
    // `refusalAdvice`, when given, replaces the advice for the unit's own error codes (a
    // refused query is no matter of room for a bitstream).
    void ReportFailure(const std::string& what, unit::UnitStatus status,
                       const std::string& file = {}, const std::string& refusalAdvice = {}) const;

    // The same message as a string, without the final newline.
    std::string FailureText(const std::string& what, unit::UnitStatus status,
                            const std::string& file = {},
                            const std::string& refusalAdvice = {}) const;

    // The sentence on what to check for `status`, naming the device (and file, for -3).
    std::string Advice(unit::UnitStatus status, const std::string& file = {}) const;

private:
    GlobalOptions options_;
    unit::UnitLink link_;
    session::UnitSession unit_{&link_};
    CliTrace trace_;
    std::string device_;
    int port_ = 1;
};

// `text` (a FailureText, say) without the "zr415: " it may start with, for lines that name the
// unit instead of the program.
std::string WithoutProgramName(std::string text);

// The port mapping the command line uses for --port.
unit::PortResolver CliPortResolver();

}  // namespace zr415::cli
