#pragma once

#include <string>
#include <vector>

namespace zr415::unit {

// A process that has a device open, or holds its lock file.
struct DeviceHolder {
    long pid = 0;
    std::string command;      // its command name, when it can be read
    bool byLockFile = false;  // named by the UUCP lock file rather than found holding the device
};

// Where to look: the lock folder, /proc, and the process that asks (never its own holder).
struct HolderSearch {
    std::string lockDir = "/run/lock";
    std::string procDir = "/proc";
    long selfPid = 0;  // 0: this process
};

// Who holds `device` now: the live owner of its lock file LCK..NAME, and every process with a
// descriptor on it (so programs that take no lock count too). Processes of other users whose
// descriptors cannot be read are not seen. Reads only; never opens the device.
std::vector<DeviceHolder> FindDeviceHolders(const std::string& device,
                                            const HolderSearch& where = {});

// "minicom (process 1234)", or "process 1234" when the name is not known.
std::string HolderText(const DeviceHolder& holder);

}  // namespace zr415::unit
