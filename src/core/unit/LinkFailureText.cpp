#include "core/unit/LinkFailureText.h"

#include <cstdio>

#include "core/unit/NetworkFailureText.h"

namespace zr415::unit {

namespace {

// The group to join when the device names none: the one serial ports belong to on Debian.
constexpr const char* kDefaultSerialGroup = "dialout";
// The desktop tool's program name, as a port's lock file names its holder.
constexpr const char* kDesktopTool = "zr415-ozevez";

std::string Sentence(std::string text) {
    if (text.empty()) return text;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (text.back() != '.') text += '.';
    return text;
}

std::string OpenFailureText(const OpenError& e, const std::string& device) {
    const std::string dev = !e.device.empty() ? e.device : device;
    if (dev.empty())
        return "No serial device is assigned to this port. Choose the device the ZR415 is "
               "connected to.";
    if (IsNetworkFailure(e.reason)) return NetworkFailureText(e, dev);
    switch (e.reason) {
        case OpenFailure::Missing:
            return dev +
                   " does not exist (or has no serial port behind it). Check that the ZR415's "
                   "serial cable or adapter is plugged in and that the port names the right "
                   "device.";
        case OpenFailure::Busy:
            if (!e.owner.empty() || e.ownerPid > 0) {
                std::string who = e.owner.empty() ? "another program" : e.owner;
                if (e.ownerPid > 0) who += " (process " + std::to_string(e.ownerPid) + ")";
                // The desktop tool holds its port for its whole run; it lets go on request.
                if (e.owner == kDesktopTool)
                    return dev + " is in use by " + who + ". Choose Settings > Release Port in " +
                           kDesktopTool + ", then try again.";
                return dev + " is in use by " + who + ". Close that program, then try again.";
            }
            return dev +
                   " is in use by another program. Close the program that uses it, then "
                   "try again.";
        case OpenFailure::Permission: {
            if (!e.groupWouldGrant)
                return "No permission to open " + dev +
                       ", and joining its group would not help: only its owner may read and "
                       "write it. Ask the administrator to give it to a group such as " +
                       kDefaultSerialGroup +
                       " with read and write permission, then join that "
                       "group.";
            const std::string group = e.group.empty() ? kDefaultSerialGroup : e.group;
            return "No permission to open " + dev + ". Add your user to the group " + group +
                   " (sudo usermod -aG " + group + " $USER) and log in again.";
        }
        case OpenFailure::NotSerial:
            return dev +
                   " is not a serial device. Choose the serial port the ZR415 is "
                   "connected to.";
        case OpenFailure::BadSettings:
            return dev + " does not take the line settings. Check that " + dev +
                   " is the serial port the ZR415 is connected to.";
        case OpenFailure::HungUp:
            return dev +
                   " hung up (was the cable or adapter unplugged?). Check the cable and "
                   "adapter, then try again.";
        case OpenFailure::None:
        case OpenFailure::Other:
        case OpenFailure::BadAddress:
        case OpenFailure::NoAddress:
        case OpenFailure::Refused:
        case OpenFailure::Unreachable:
        case OpenFailure::NoAnswer:
        case OpenFailure::ServerClosed:
        case OpenFailure::LineRefused:
        case OpenFailure::NotRfc2217:
            break;
    }
    const std::string what = e.text.empty() ? dev + " cannot be opened" : e.text;
    return Sentence(what) + " Check that " + dev + " is the serial port the ZR415 is connected to.";
}

}  // namespace

std::string LinkFailureText(UnitStatus status, const OpenError& openError,
                            const std::string& device, const std::string& file,
                            const ListReplyEnd& listReplyEnd, bool answeredBefore) {
    const std::string dev = device.empty() ? openError.device : device;
    const std::string on = dev.empty() ? std::string() : " on " + dev;
    if (listReplyEnd && status != StatusOk) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(*listReplyEnd));
        return "The ZR415" + on + " ended its list reply with byte " + byte +
               " instead of its end mark. Check that it is in the Firmware Upgrade mode and try "
               "again.";
    }
    switch (status) {
        case StatusOk:
            return {};
        case StatusPortError:
            return OpenFailureText(openError, device);
        case StatusTimeout:
            return "The ZR415" + on +
                   (answeredBefore ? " stopped answering." : " is not answering.") +
                   " Check that it is connected, switched on, and in the "
                   "Firmware Upgrade mode.";
        case StatusBadReply:
            return "The ZR415" + on +
                   " answered with an unexpected byte. Check that this is the port the ZR415 is "
                   "connected to and that the unit is in the Firmware Upgrade mode.";
        case StatusFailed:
            return "The transfer to the ZR415" + on +
                   " was incomplete or its reply could not be read. Check the cable to the "
                   "ZR415 and try again.";
        case StatusFileError: {
            const std::string name = file.empty() ? std::string("The bitstream file") : file;
            return name + " cannot be opened. Check that it exists and that you may read it.";
        }
        default:
            break;
    }
    if (IsUnitErrorCode(status))
        return "The ZR415" + on + " reported error " + std::to_string(status) +
               ". Check that it is in the Firmware Upgrade mode and has room for the bitstream; "
               "erasing the unit may help.";
    return "The ZR415" + on + " gave an answer that could not be read (status " +
           std::to_string(status) +
           "). Check that it is connected and in the Firmware Upgrade mode.";
}

std::string OpenFailureBrief(const OpenError& e) {
    if (IsNetworkFailure(e.reason)) return NetworkFailureBrief(e);
    switch (e.reason) {
        case OpenFailure::None:
            return {};
        case OpenFailure::Missing:
            return "not present";
        case OpenFailure::Busy:
            return e.owner.empty() ? "in use" : "in use by " + e.owner;
        case OpenFailure::Permission:
            if (!e.groupWouldGrant) return "no permission (owner only)";
            return "no permission (group " +
                   (e.group.empty() ? std::string(kDefaultSerialGroup) : e.group) + ")";
        case OpenFailure::NotSerial:
            return "not a serial port";
        case OpenFailure::BadSettings:
            return "cannot be set up";
        case OpenFailure::HungUp:
            return "hung up";
        case OpenFailure::Other:
        case OpenFailure::BadAddress:
        case OpenFailure::NoAddress:
        case OpenFailure::Refused:
        case OpenFailure::Unreachable:
        case OpenFailure::NoAnswer:
        case OpenFailure::ServerClosed:
        case OpenFailure::LineRefused:
        case OpenFailure::NotRfc2217:
            break;
    }
    return "cannot be opened";
}

}  // namespace zr415::unit
