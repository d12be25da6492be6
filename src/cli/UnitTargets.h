#pragma once

#include <string>
#include <vector>

#include "CliCommand.h"

namespace zr415::cli {

// Reads a --devices FILE: one device a line; blank lines and everything after a '#' are
// skipped, and spaces around a device are trimmed. Returns "" or why the file cannot be used.
std::string ReadDevicesFile(const std::string& path, std::vector<UnitTarget>* out);
// The same rules for a file's text, as read; `where` names it in the error.
std::string ParseDevicesText(const std::string& text, const std::string& where,
                             std::vector<UnitTarget>* out);

// The device a target opens: its own string, or COMn through `resolve` (empty when unmapped).
std::string TargetDevice(const UnitTarget& target);

// How a unit is named in progress lines and summaries: the device as given, or "COMn".
std::string TargetLabel(const UnitTarget& target);

// The first two of `devices` that reach one device node (a by-id link and its ttyUSB node, a
// symlink and its target): compared by real path and, for device files, by st_rdev. Strings
// that are not paths (network ports) and paths that do not exist are never the same as another.
// Returns "" or the usage error naming both.
std::string SameDeviceNode(const std::vector<std::string>& devices);

}  // namespace zr415::cli
