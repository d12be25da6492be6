/*
 * Turns a failed exchange with the unit into text for the user. LinkFailureText chooses wording
 * from the status. A status that came from a list reply's last byte is checked before any other
 * case. Port-open failures go to OpenFailureText, which passes network reasons to
 * NetworkFailureText and words the local ones itself. Any reason without its own wording falls
 * back to the channel's own text followed by what to check. OpenFailureBrief gives the same
 * reasons as short phrases for a port list, and Sentence tidies text that is built up so it reads
 * as a full sentence.
 */
#include "core/unit/LinkFailureText.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/NetworkFailureText.h"

namespace zr415::unit {

namespace {

// The group to join when the device names none: the one serial ports belong to on Debian.
constexpr const char* kDefaultSerialGroup = "dialout";
// The desktop tool's program name, as a port's lock file names its holder.
constexpr const char* kDesktopTool = "zr415-ozevez";

// Makes the text a sentence by capitalising an ASCII lowercase first letter and adding a final
// period when there is none, so "the unit on X is not answering" becomes "The unit on X is not
// answering." Empty text stays empty, and a period already there is not doubled.
std::string Sentence(std::string text) {
    if (text.empty()) return text;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (text.back() != '.') text += '.';
    return text;
}

std::string OpenFailureText(const OpenError& e, const std::string& device) {
    // The device recorded in the error wins over the caller's. When neither names one, the
    // no-device text is used whatever the reason.
    const std::string dev = !e.device.empty() ? e.device : device;
    if (dev.empty()) return res::Text(res::sid::kLinkNoDevice);
    // Network reasons are handled before the switch, so their cases below only break.
    if (IsNetworkFailure(e.reason)) return NetworkFailureText(e, dev);
    switch (e.reason) {
        case OpenFailure::Missing:
            return res::Text(res::sid::kLinkMissing, {dev});
        case OpenFailure::Busy:
            // Owner "minicom" with pid 1234 gives the holder-process text with inserts {"minicom",
            // "1234"}. With a pid but no name, the generic "another program" text takes the name's
            // place. With neither, the plain busy text is used.
            if (!e.owner.empty() || e.ownerPid > 0) {
                std::string who =
                    e.owner.empty() ? res::Text(res::sid::kLinkAnotherProgram) : e.owner;
                if (e.ownerPid > 0)
                    who =
                        res::Text(res::sid::kLinkHolderProcess, {who, std::to_string(e.ownerPid)});
                // The desktop tool holds its port for its whole run; it lets go on request.
                if (e.owner == kDesktopTool)
                    return res::Text(res::sid::kLinkBusyDesktopTool, {dev, who, kDesktopTool});
                return res::Text(res::sid::kLinkBusyBy, {dev, who});
            }
            return res::Text(res::sid::kLinkBusy, {dev});
        case OpenFailure::Permission: {
            // When joining the group would not help, the text names the default serial group
            // rather than the device's group.
            if (!e.groupWouldGrant)
                return res::Text(res::sid::kLinkNoPermissionOwnerOnly, {dev, kDefaultSerialGroup});
            const std::string group = e.group.empty() ? kDefaultSerialGroup : e.group;
            return res::Text(res::sid::kLinkNoPermission, {dev, group});
        }
        case OpenFailure::NotSerial:
            return res::Text(res::sid::kLinkNotSerial, {dev});
        case OpenFailure::BadSettings:
            return res::Text(res::sid::kLinkBadSettings, {dev});
        case OpenFailure::HungUp:
            return res::Text(res::sid::kLinkHungUp, {dev});
        // These reasons fall through to the generic wording after the switch.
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
    // The channel's own text, made into a sentence, or a generic "cannot open" line, followed by
    // what to check on the port.
    const std::string what = e.text.empty() ? res::Text(res::sid::kLinkCannotOpen, {dev}) : e.text;
    return res::Text(res::sid::kLinkCheckPort, {Sentence(what), dev});
}

// A sentence about the unit, which is its subject: "The ZR415 on /dev/ttyUSB0 ...".
std::string AboutUnit(std::uint32_t id, const std::string& dev, const std::string& insert2 = {}) {
    const std::string unit =
        dev.empty() ? res::Text(res::sid::kLinkUnit) : res::Text(res::sid::kLinkUnitOn, {dev});
    return Sentence(res::Text(id, {unit, insert2}));
}

}  // namespace

std::string LinkFailureText(UnitStatus status, const OpenError& openError,
                            const std::string& device, const std::string& file,
                            const ListReplyEnd& listReplyEnd, bool answeredBefore) {
    // Here the caller's device wins over the one in the open error. OpenFailureText, called below
    // with `device`, prefers the error's device instead.
    const std::string dev = device.empty() ? openError.device : device;
    // A list-reply end byte takes precedence over every status except OK, so it is reported as the
    // unit's byte even when its value equals one of the tool's failure codes. For example, byte
    // 0xFD becomes the insert "0xFD", which fits in the 8-byte buffer with its terminator.
    if (listReplyEnd && status != StatusOk) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(*listReplyEnd));
        return AboutUnit(res::sid::kLinkListReplyEnd, dev, byte);
    }
    switch (status) {
        case StatusOk:
            return {};
        case StatusPortError:
            return OpenFailureText(openError, device);
        // `answeredBefore` separates "stopped answering" from "not answering". It defaults to true
        // in the header.
        case StatusTimeout:
            return AboutUnit(
                answeredBefore ? res::sid::kLinkStoppedAnswering : res::sid::kLinkNotAnswering,
                dev);
        case StatusBadReply:
            return AboutUnit(res::sid::kLinkBadReply, dev);
        case StatusFailed:
            return AboutUnit(res::sid::kLinkTransferFailed, dev);
        case StatusFileError:
            // Names the file, or a generic bitstream-file phrase when none was given.
            return res::Text(res::sid::kLinkFileCannotOpen,
                             {file.empty() ? res::Text(res::sid::kLinkBitstreamFile) : file});
        default:
            break;
    }
    // Statuses not handled above are reported with their number. A recognised unit error code gets
    // the unit-error wording; anything else is called unreadable.
    if (IsUnitErrorCode(status))
        return AboutUnit(res::sid::kLinkUnitError, dev, std::to_string(status));
    return AboutUnit(res::sid::kLinkUnreadable, dev, std::to_string(status));
}

// Returns an empty string when the port opened (reason None). Unlike the long text, Busy names
// only the owner's command and never its pid, and Permission falls back to the default group when
// the device's group is empty.
std::string OpenFailureBrief(const OpenError& e) {
    if (IsNetworkFailure(e.reason)) return NetworkFailureBrief(e);
    switch (e.reason) {
        case OpenFailure::None:
            return {};
        case OpenFailure::Missing:
            return res::Text(res::sid::kBriefNotPresent);
        case OpenFailure::Busy:
            return e.owner.empty() ? res::Text(res::sid::kBriefInUse)
                                   : res::Text(res::sid::kBriefInUseBy, {e.owner});
        case OpenFailure::Permission:
            if (!e.groupWouldGrant) return res::Text(res::sid::kBriefOwnerOnly);
            return res::Text(res::sid::kBriefGroup,
                             {e.group.empty() ? kDefaultSerialGroup : e.group});
        case OpenFailure::NotSerial:
            return res::Text(res::sid::kBriefNotSerial);
        case OpenFailure::BadSettings:
            return res::Text(res::sid::kBriefCannotSetUp);
        case OpenFailure::HungUp:
            return res::Text(res::sid::kBriefHungUp);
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
    return res::Text(res::sid::kBriefCannotOpen);
}

}  // namespace zr415::unit
