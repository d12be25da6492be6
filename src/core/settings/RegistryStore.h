#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "settings/RegistryData.h"

namespace zr415::settings {

// The per-user registry: one text file, read whole on every read, changed only by a locked
// read-modify-write that replaces the file atomically. A damaged or unreadable file is moved
// aside (never overwritten) and then reads as empty.
class RegistryStore {
public:
    explicit RegistryStore(std::string filePath);

    // $XDG_CONFIG_HOME/zr415/registry.reg, with ~/.config when XDG_CONFIG_HOME is unset.
    static std::string UserFilePath();
    static RegistryStore ForUser() { return RegistryStore(UserFilePath()); }

    const std::string& FilePath() const { return path_; }

    RegistryData Read() const;
    // Runs `change` on the current content under the lock and stores the result when it returns
    // true. False when the store could not be locked or written; the old file then stays.
    bool Update(const std::function<bool(RegistryData&)>& change);

    bool KeyExists(std::string_view key) const;
    bool ReadDword(std::string_view key, std::string_view name, std::uint32_t* out) const;
    bool ReadString(std::string_view key, std::string_view name, std::size_t maxBytes,
                    std::string* out) const;
    bool CreateKey(std::string_view key);
    bool WriteDword(std::string_view key, std::string_view name, std::uint32_t value);
    bool WriteString(std::string_view key, std::string_view name, std::string_view value);
    bool DeleteValue(std::string_view key, std::string_view name);

    // Tests: the next writes fail after this many bytes, as a full disk would.
    void SetWriteLimitForTesting(std::size_t bytes) { writeLimit_ = bytes; }

private:
    bool ReadUnlocked(RegistryData* data, bool* damaged) const;
    bool MoveAside() const;
    bool WriteFile(const std::string& text) const;
    // The file itself when the path is a symlink; empty when the link leads nowhere.
    std::string ResolvedPath() const;

    std::string path_;
    std::size_t writeLimit_ = static_cast<std::size_t>(-1);
};

}  // namespace zr415::settings
