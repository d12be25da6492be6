#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "core/unit/DeviceHolders.h"

namespace zr415::session {

// A device a search looks at, and the COM ports mapped to it.
struct FindCandidate {
    std::string device;  // a path, or a network port's address, as given
    std::vector<int> comPorts;
};

enum class FindState {
    Unit,        // answered the ping as a unit
    Held,        // another process has it open or locked: not touched
    NoAnswer,    // opened, but no unit answered
    CannotOpen,  // missing, no permission, not a serial device
    TimedOut,    // the probe had not ended when the search's time was up
};

struct FindResult {
    FindCandidate candidate;
    FindState state = FindState::NoAnswer;
    std::vector<unit::DeviceHolder> holders;  // Held: who
    std::uint32_t freeBytes = 0, totalBytes = 0;
    bool memoryRead = false;
    std::string reason;  // why not a unit, in one sentence
};

// The devices to look at, once each (paths compared by real path), in this order: the serial
// devices present, the COM ports' mapped devices, then the ones named. `mapped` pairs a COM
// port number with its device.
std::vector<FindCandidate> FindCandidates(const std::vector<std::string>& present,
                                          const std::vector<std::pair<int, std::string>>& mapped,
                                          const std::vector<std::string>& named);

// The same for this machine: the serial devices the kernel shows (by-id names first), the COM
// ports the user's settings map, and `named`.
std::vector<FindCandidate> MachineCandidates(const std::vector<std::string>& named);

struct FindLimits {
    std::chrono::milliseconds local{3000};    // the whole search, local devices only
    std::chrono::milliseconds network{5000};  // the whole search when a network port is named
    unit::HolderSearch holders;
};

// Looks at every candidate at once, each on its own thread: a device another process holds is
// only reported; any other is opened, pinged and, when a unit answers, asked for its memory
// figures. Returns within the limit; a probe still running then is reported as TimedOut and
// ends on its own (each probe is bounded by the line's drain limit and the ping's).
std::vector<FindResult> FindUnits(const std::vector<FindCandidate>& candidates,
                                  const FindLimits& limits = {});

// What makes two names one device: the real path for paths that exist, else the name.
std::string DeviceIdentity(const std::string& device);

// "unit", "held", "no answer", "cannot open", "timed out".
const char* FindStateWord(FindState state);

}  // namespace zr415::session
