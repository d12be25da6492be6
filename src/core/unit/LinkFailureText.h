#pragma once

#include <string>

#include "core/unit/ListReply.h"
#include "core/unit/SerialPort.h"
#include "core/unit/UnitStatus.h"

namespace zr415::unit {

// Why an exchange with the unit failed, for the user: what happened, naming the device (and
// the file, for -3), then what to check. Both front ends show it under their own first line,
// so a port that is missing, held by another program, not permitted, or that hung up reads
// the same everywhere. `openError` is the link's LastOpenError(); it explains a -5.
// `listReplyEnd` is the link's LastListReplyEnd(): a status that came from a failed list
// reply's last byte is worded as the unit's, whatever tool failure its value equals.
// `answeredBefore` is the link's HasAnswered(): a time-out from a unit that never spoke is
// "not answering", not "stopped answering".
std::string LinkFailureText(UnitStatus status, const OpenError& openError,
                            const std::string& device, const std::string& file = {},
                            const ListReplyEnd& listReplyEnd = std::nullopt,
                            bool answeredBefore = true);

// The same for a port that did not open, in a few words for a list of ports
// ("in use by minicom", "no permission (group dialout)"). Empty when it opened.
std::string OpenFailureBrief(const OpenError& openError);

}  // namespace zr415::unit
