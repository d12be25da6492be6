/*
 * Keeps the per-user settings in one text file. Each Read parses the whole file, and each change
 * goes through Update. Update locks a .lock file beside the real file, following a symlink at the
 * path, then rereads, applies the change and commits a replacement file. A file that cannot be
 * read or parsed is renamed aside with a ".damaged-" suffix before anything new is written. The
 * user is told through one process-wide notice callback, after the lock is released. The typed
 * readers and writers wrap Read and Update, so every call rereads the file.
 */
#include "core/settings/SettingsFile.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>

#include "core/io/FileLock.h"
#include "core/io/LinkTarget.h"
#include "core/io/OpenInput.h"
#include "core/io/PathNames.h"
#include "core/io/ReadAll.h"
#include "core/io/ReplacementFile.h"
#include "core/io/WriteAll.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::settings {

namespace {

using io::WriteAll;

// Ten seconds. Both the locked retry in Read and every Update wait this long for another writer
// before giving up.
constexpr int kLockTimeoutMs = 10000;

// A single callback shared by every SettingsFile in the process. Until SetKeptAsideNotice gives
// one, Tell stays silent.
SettingsFile::KeptAsideNotice& Notice() {
    static SettingsFile::KeptAsideNotice notice;
    return notice;
}

// A notice about a file that stays where it is would otherwise come with every read.
bool FirstTelling(const KeptAsideSettings& aside) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard<std::mutex> hold(mutex);
    // The key joins path and reason with a newline. The same unusable file is reported once per
    // process, but a new reason for it is reported again.
    return told.insert(aside.path + '\n' + aside.reason).second;
}

std::string LockFailure(const std::string& lockPath, int error) {
    // EWOULDBLOCK means the lock stayed held past the timeout. Any other errno is shown with its
    // strerror text.
    switch (error) {
        case EISDIR:
            return res::Text(res::sid::kSettingsLockFolder, {lockPath});
        case ELOOP:
            return res::Text(res::sid::kSettingsLockLink, {lockPath});
        case EWOULDBLOCK:
            return res::Text(res::sid::kSettingsLockHeld, {lockPath});
        default:
            return res::Text(res::sid::kSettingsLockCannotOpen, {lockPath, std::strerror(error)});
    }
}

bool MakeDirectories(const std::string& dir) {
    struct stat st;
    // An existing path succeeds only when it is a folder; a file at that name fails without any
    // mkdir.
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    // The recursion ends here: reaching "/" or "." without stat finding it leaves nothing to build
    // on.
    if (dir == "/" || dir == ".") return false;
    if (!MakeDirectories(io::FolderOf(dir))) return false;
    // Parents are made first, each as a private folder (0700). EEXIST covers a folder that another
    // process created between stat and mkdir.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace

std::string DescribeKeptAside(const KeptAsideSettings& aside) {
    // An empty keptAs means the file stayed where it is, so the unusable text is used instead of
    // the kept-aside text.
    if (aside.keptAs.empty())
        return res::Text(res::sid::kSettingsUnusable, {aside.path, aside.reason});
    return res::Text(res::sid::kSettingsKeptAside, {aside.path, aside.reason, aside.keptAs});
}

void SettingsFile::SetKeptAsideNotice(KeptAsideNotice notice) { Notice() = std::move(notice); }

SettingsFile::SettingsFile(std::string filePath) : path_(std::move(filePath)) {}

std::string SettingsFile::UserFilePath() {
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        std::string h = home && home[0] == '/' ? home : "";
        if (h.empty()) {
            struct passwd pw, *found = nullptr;
            char buf[4096];
            if (::getpwuid_r(::getuid(), &pw, buf, sizeof buf, &found) == 0 && found &&
                found->pw_dir)
                h = found->pw_dir;
        }
        // With neither an absolute XDG_CONFIG_HOME nor a known home folder, the file goes under
        // /tmp/.config.
        base = (h.empty() ? std::string("/tmp") : h) + "/.config";
    }
    return base + "/zr415/registry.reg";
}

bool SettingsFile::ReadUnlocked(SettingsTree* data, std::string* damage) const {
    damage->clear();
    *data = SettingsTree();
    // Never blocks: a FIFO or device put in its place is refused unopened.
    int error = 0;
    const int fd = io::OpenRegularFile(path_, &error);
    if (fd < 0) {
        std::string why;
        // A missing file reads as an empty registry only while the path still resolves. A dangling
        // or looping link reports its own reason instead.
        if (error == ENOENT && !ResolvedPath(&why).empty())
            return true;  // no file yet: an empty registry
        *damage = why.empty() ? io::ErrorText(error) : why;
        return false;
    }
    struct stat st;
    std::string text;
    // Damage is found in order: a failing fstat, then a size above kMaxFileBytes (reported in MiB
    // through the shift by 20), then a read that does not return exactly the size fstat gave.
    if (::fstat(fd, &st) != 0) {
        *damage = std::strerror(errno);
    } else if (static_cast<std::uint64_t>(st.st_size) > kMaxFileBytes) {
        *damage = res::Text(res::sid::kSettingsTooLarge, {std::to_string(kMaxFileBytes >> 20)});
    } else if (const auto size = static_cast<std::size_t>(st.st_size);
               !io::ReadAll(fd, &text, size) || text.size() != size) {
        *damage = res::Text(res::sid::kSettingsNotReadWhole);
    }
    ::close(fd);
    // Parsing runs only on a whole read, and a parse failure counts as damage just like a failed
    // read.
    if (damage->empty() && !data->Parse(text)) *damage = res::Text(res::sid::kSettingsNotValid);
    if (damage->empty()) return true;
    *data = SettingsTree();
    return false;
}

bool SettingsFile::MoveAside(const std::string& reason, KeptAsideSettings* aside) const {
    char suffix[64];
    // The name becomes the path plus ".damaged-<seconds>-<pid>", which keeps two processes from
    // picking the same name in the same second.
    std::snprintf(suffix, sizeof suffix, ".damaged-%lld-%d",
                  static_cast<long long>(std::time(nullptr)), static_cast<int>(::getpid()));
    std::string target = path_ + suffix;
    // While the name is taken, "-1", "-2" and so on are appended until a free name is found.
    for (int i = 1; ::access(target.c_str(), F_OK) == 0; ++i)
        target = path_ + suffix + "-" + std::to_string(i);
    // A failed rename leaves both the file and aside untouched.
    if (::rename(path_.c_str(), target.c_str()) != 0) return false;
    *aside = {path_, target, reason};
    return true;
}

SettingsTree SettingsFile::Read() const {
    SettingsTree data;
    std::string damage;
    // The common case takes no lock at all.
    if (ReadUnlocked(&data, &damage)) return data;
    // Look again under the lock: a writer may have just replaced the file.
    std::string why;
    const std::string target = ResolvedPath(&why);
    if (target.empty()) {
        // A link that leads nowhere stays as the user made it: the defaults, and a word why.
        Tell({path_, {}, why});
        return data;
    }
    KeptAsideSettings aside;
    {
        io::FileLock lock;
        // When the lock cannot be taken in time, nothing is moved and the empty tree is returned.
        // The file is moved aside only if it is still damaged on the locked reread; if that reread
        // succeeds, its data is returned.
        if (lock.LockFile(target + ".lock", kLockTimeoutMs) == 0 && !ReadUnlocked(&data, &damage))
            MoveAside(damage, &aside);
    }
    // When nothing was moved, aside has an empty reason and Tell ignores it.
    Tell(aside);
    return data;
}

bool SettingsFile::Update(const std::function<bool(SettingsTree&)>& change) {
    KeptAsideSettings aside;
    // The lock lives only inside UpdateLocked, so it is already released when Tell may show a
    // message.
    const bool done = UpdateLocked(change, &aside);
    Tell(aside);
    return done;
}

// The user hears of it only after the lock is released: a message box may wait for a person.
void SettingsFile::Tell(const KeptAsideSettings& aside) {
    // A file that was moved aside is announced each time. One left in place is announced once per
    // path and reason.
    if (aside.reason.empty() || !Notice()) return;
    if (aside.keptAs.empty() && !FirstTelling(aside)) return;
    Notice()(aside);
}

bool SettingsFile::Fail(const std::string& why) {
    // lastFailure_ is cleared at the start of each update, so it only describes a failure of the
    // latest one.
    lastFailure_ = res::Text(res::sid::kCannotWriteFile, {path_, why});
    return false;
}

bool SettingsFile::UpdateLocked(const std::function<bool(SettingsTree&)>& change,
                                KeptAsideSettings* aside) {
    lastFailure_.clear();
    // The folder is created before anything else, since the lock file and the replacement are made
    // beside the file.
    if (!MakeDirectories(io::FolderOf(path_))) {
        const std::string cause = std::strerror(errno);
        return Fail(res::Text(res::sid::kSettingsCannotMakeFolder, {io::FolderOf(path_), cause}));
    }
    // Lock beside the real file, so writers through a symlink and through its target agree.
    std::string why;
    const std::string target = ResolvedPath(&why);
    if (target.empty()) return Fail(why);
    io::FileLock lock;
    if (const int error = lock.LockFile(target + ".lock", kLockTimeoutMs); error != 0)
        return Fail(LockFailure(target + ".lock", error));
    SettingsTree data;
    std::string damage;
    // A damaged file that cannot be moved aside must not be replaced by the new content.
    if (!ReadUnlocked(&data, &damage) && !MoveAside(damage, aside)) {
        const std::string cause = std::strerror(errno);
        return Fail(res::Text(res::sid::kSettingsNotMovedAside, {damage, cause}));
    }
    // A change that returns false means nothing to store: no write happens, and the update still
    // counts as done.
    if (!change(data)) return true;
    return WriteFile(data.Serialize());
}

std::string SettingsFile::ResolvedPath(std::string* why) const {
    // A settings file kept elsewhere behind a symlink stays there; the link is not replaced.
    int cause = 0;
    std::string to;
    // WriteTargetOf follows a symlink at the path. When it gives nothing, cause says why: ENOENT
    // comes with the missing target in `to`, and ELOOP means a link loop.
    std::string target = io::WriteTargetOf(path_, &cause, &to);
    if (!target.empty()) return target;
    if (cause == ENOENT)
        *why = res::Text(res::sid::kSettingsLinkDangling, {to});
    else if (cause == ELOOP)
        *why = res::Text(res::sid::kSettingsLinkLoop);
    else
        *why = res::Text(res::sid::kSettingsLinkBroken, {std::strerror(cause)});
    return {};
}

bool SettingsFile::WriteFile(const std::string& text) {
    std::string why;
    const std::string target = ResolvedPath(&why);
    if (target.empty()) return Fail(why);
    // A new file of its own (unnamed where the file system allows), so nothing planted at a
    // fixed temporary name can block a write, and a killed write leaves nothing behind.
    io::ReplacementFile replacement;
    const int fd = replacement.Create(target, ".tmp-", 0600);
    if (fd < 0) {
        const std::string cause = std::strerror(errno);
        return Fail(res::Text(res::sid::kSettingsCannotMakeFile, {io::FolderOf(target), cause}));
    }
    // writeLimit_ defaults to the largest size_t, so n is normally the text size. A test limit
    // stops the write short, and the failure is reported as ENOSPC.
    const std::size_t n = text.size() < writeLimit_ ? text.size() : writeLimit_;
    if (!WriteAll(fd, text.data(), n) || n != text.size()) {
        const int cause = n != text.size() ? ENOSPC : errno;
        // The temporary is dropped, and the old file stays as it was.
        replacement.Discard();
        return Fail(std::strerror(cause));
    }
    // A failed commit is reported with errno's text.
    if (!replacement.Commit(true)) return Fail(std::strerror(errno));
    return true;
}

bool SettingsFile::KeyExists(std::string_view key) const { return Read().KeyExists(key); }

bool SettingsFile::ReadDword(std::string_view key, std::string_view name,
                             std::uint32_t* out) const {
    SettingsTree data = Read();
    const RegistryValue* v = data.Find(key, name);
    return v && v->AsDword(out);
}

bool SettingsFile::ReadString(std::string_view key, std::string_view name, std::size_t maxBytes,
                              std::string* out) const {
    SettingsTree data = Read();
    const RegistryValue* v = data.Find(key, name);
    return v && v->AsString(maxBytes, out);
}

bool SettingsFile::CreateKey(std::string_view key) {
    return Update([&](SettingsTree& d) {
        // For a key that already exists the change returns false, so nothing is written and
        // CreateKey still returns true.
        if (d.KeyExists(key)) return false;
        d.CreateKey(key);
        return true;
    });
}

bool SettingsFile::WriteDword(std::string_view key, std::string_view name, std::uint32_t value) {
    return Update([&](SettingsTree& d) {
        d.Set(key, RegistryValue::Dword(std::string(name), value));
        return true;
    });
}

bool SettingsFile::WriteString(std::string_view key, std::string_view name,
                               std::string_view value) {
    return Update([&](SettingsTree& d) {
        d.Set(key, RegistryValue::String(std::string(name), value));
        return true;
    });
}

bool SettingsFile::DeleteValue(std::string_view key, std::string_view name) {
    bool removed = false;
    // Update returns true even when the change returns false, so removed is needed as well:
    // deleting a value that is not there returns false and writes nothing.
    bool ok = Update([&](SettingsTree& d) { return removed = d.Remove(key, name); });
    return ok && removed;
}

}  // namespace zr415::settings
