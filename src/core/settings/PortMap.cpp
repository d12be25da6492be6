/*
 * Maps COM1..COM4 to device paths kept as string values in the settings store. Every read goes
 * through the store and IsValidDevicePath, falling back to /dev/ttyS<n-1>. SetDevicePath validates
 * a path before writing it and removes the value for an empty path.
 */
#include "core/settings/PortMap.h"

#include <climits>

#include "core/settings/RegistryPaths.h"
#include "core/unit/NetworkDevice.h"

namespace zr415::settings {

namespace {
std::string ValueName(int port) { return "COM" + std::to_string(port); }
bool InRange(int port) { return port >= PortMap::kFirstPort && port <= PortMap::kLastPort; }
}  // namespace

std::string PortMap::DefaultDevicePath(int port) {
    // COM1 gives /dev/ttyS0 and COM4 gives /dev/ttyS3; any port outside 1..4 gives an empty
    // string.
    return InRange(port) ? "/dev/ttyS" + std::to_string(port - 1) : std::string();
}

bool PortMap::IsValidDevicePath(const std::string& path) {
    // A port on a serial-over-network server is named by its URL.
    if (unit::LooksLikeNetworkDevice(path)) return unit::ParseNetworkDevice(path, nullptr);
    // Paths of PATH_MAX bytes or more are refused, the same bound DevicePath passes to the store
    // as its read limit.
    if (path.empty() || path[0] != '/' || path.size() >= PATH_MAX) return false;
    for (unsigned char c : path)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string PortMap::DevicePath(int port) const {
    if (!InRange(port)) return std::string();
    std::string path;
    // A stored value that fails the check is not an error: the legacy default is used instead.
    if (store_.ReadString(kPortsKey, ValueName(port), PATH_MAX, &path) && IsValidDevicePath(path))
        return path;
    return DefaultDevicePath(port);
}

bool PortMap::IsMapped(int port) const {
    std::string path;
    return InRange(port) && store_.ReadString(kPortsKey, ValueName(port), PATH_MAX, &path) &&
           IsValidDevicePath(path);
}

bool PortMap::SetDevicePath(int port, const std::string& path) {
    if (!InRange(port)) return false;
    if (path.empty()) {
        // Removal goes through Update. When no value was there the change returns false, so
        // nothing is written and Update still reports success.
        return store_.Update([&](SettingsTree& d) { return d.Remove(kPortsKey, ValueName(port)); });
    }
    if (!IsValidDevicePath(path)) return false;
    return store_.WriteString(kPortsKey, ValueName(port), path);
}

}  // namespace zr415::settings
