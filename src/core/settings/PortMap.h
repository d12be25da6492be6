#pragma once

#include <string>

#include "core/settings/SettingsFile.h"

namespace zr415::settings {

// COM1..COM4 to device paths: string values "COM1".."COM4" in the "Ports" key; a missing or
// unusable value means the legacy port /dev/ttyS0../dev/ttyS3.
class PortMap {
public:
    PortMap() : PortMap(SettingsFile::ForUser()) {}
    explicit PortMap(SettingsFile store) : store_(std::move(store)) {}

    static constexpr int kFirstPort = 1;
    static constexpr int kLastPort = 4;

    static std::string DefaultDevicePath(int port);
    // An acceptable device path: absolute, no control characters, shorter than PATH_MAX.
    static bool IsValidDevicePath(const std::string& path);

    // The device for COMn (1..4); empty for any other number.
    std::string DevicePath(int port) const;
    bool IsMapped(int port) const;
    // Stores a mapping; an empty path removes it, so the default applies again.
    bool SetDevicePath(int port, const std::string& path);
    // Why the last SetDevicePath failed (the store's words); empty after a success.
    const std::string& LastFailure() const { return store_.LastFailure(); }

private:
    SettingsFile store_;
};

}  // namespace zr415::settings
