#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/settings/SettingsTree.h"

namespace zr415::settings {

// A settings file the store could not use and moved aside, so its content is not lost.
struct KeptAsideSettings {
    std::string path;    // the settings file
    std::string keptAs;  // where its content now is; empty when nothing was moved
    std::string reason;  // why it could not be used
};

// "The settings file PATH could not be used (REASON); it was kept as KEPT_AS and the
// defaults are in use." for either front end to show; without KEPT_AS (a link that leads
// nowhere, which is told once per process) the middle part is left out.
std::string DescribeKeptAside(const KeptAsideSettings& aside);

// The per-user registry: one text file, read whole on every read, changed only by a locked
// read-modify-write that replaces the file atomically. A damaged, oversized or unreadable file
// (or anything but a regular file) is moved aside, never overwritten, and then reads as empty.
class SettingsFile {
public:
    // Far beyond any real settings file (a few KB); a bigger one is not ours.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;

    // How the front end tells the user that a settings file was moved aside: called once per
    // file moved. Process-wide, as every use of the settings makes its own short-lived store;
    // set once at start-up (an empty function stops the notices).
    using KeptAsideNotice = std::function<void(const KeptAsideSettings&)>;
    static void SetKeptAsideNotice(KeptAsideNotice notice);

    explicit SettingsFile(std::string filePath);

    // $XDG_CONFIG_HOME/zr415/registry.reg, with ~/.config when XDG_CONFIG_HOME is unset.
    static std::string UserFilePath();
    static SettingsFile ForUser() { return SettingsFile(UserFilePath()); }

    const std::string& FilePath() const { return path_; }

    SettingsTree Read() const;
    // Runs `change` on the current content under the lock and stores the result when it returns
    // true. False when the store could not be locked or written; the old file then stays, and
    // LastFailure() says why.
    bool Update(const std::function<bool(SettingsTree&)>& change);
    // Why the last write failed, naming the file and the cause ("cannot write PATH: a folder
    // is in the way at PATH.lock, the lock file's name"); empty after a success.
    const std::string& LastFailure() const { return lastFailure_; }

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
    // True when the file was read (or is missing); otherwise `*damage` says why not.
    bool ReadUnlocked(SettingsTree* data, std::string* damage) const;
    bool MoveAside(const std::string& reason, KeptAsideSettings* aside) const;
    bool UpdateLocked(const std::function<bool(SettingsTree&)>& change, KeptAsideSettings* aside);
    static void Tell(const KeptAsideSettings& aside);
    bool WriteFile(const std::string& text);
    // The file itself when the path is a symlink; empty when the link leads nowhere, with
    // the reason in `why` ("it is a symbolic link to X, which does not exist").
    std::string ResolvedPath(std::string* why) const;
    bool Fail(const std::string& why);

    std::string path_;
    std::size_t writeLimit_ = static_cast<std::size_t>(-1);
    std::string lastFailure_;
};

}  // namespace zr415::settings
