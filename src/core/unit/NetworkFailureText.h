#pragma once

#include <string>

#include "core/unit/SerialPort.h"

namespace zr415::unit {

// What went wrong with a network port and what to check, naming its address: one or two
// sentences for the user. For the reasons IsNetworkFailure() names; LinkFailureText uses it.
std::string NetworkFailureText(const OpenError& error, const std::string& device);

// The same in a few words for a list of ports ("nothing listening").
std::string NetworkFailureBrief(const OpenError& error);

}  // namespace zr415::unit
