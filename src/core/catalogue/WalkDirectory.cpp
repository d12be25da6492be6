#include "core/catalogue/WalkDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/catalogue/NameOrder.h"

namespace zr415::catalogue {
namespace {

enum class Kind { Folder, File, Skip };

Kind KindOf(DIR* dir, const dirent* d) {
    unsigned char type = d->d_type;
    if (type == DT_DIR) return Kind::Folder;
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st;
        if (::fstatat(::dirfd(dir), d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::File;
        if (S_ISDIR(st.st_mode)) return Kind::Folder;
        if (S_ISLNK(st.st_mode)) {
            // A link to a folder is neither walked nor listed; any other link is a file.
            if (::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                return Kind::Skip;
        }
    }
    return Kind::File;
}

// A star and a plain suffix ("*.bin"): matched by comparing the suffix with ASCII case folded,
// which is what fnmatch does for it in the C locale, at a fraction of the cost, and the same
// in every locale.
bool IsStarSuffix(const std::string& pattern) {
    return pattern.size() > 1 && pattern[0] == '*' &&
           pattern.find_first_of("*?[\\", 1) == std::string::npos;
}

bool Matches(const std::string& pattern, bool starSuffix, const char* name) {
    if (!starSuffix) return ::fnmatch(pattern.c_str(), name, FNM_CASEFOLD) == 0;
    const std::size_t length = std::strlen(name), suffix = pattern.size() - 1;
    if (length < suffix) return false;
    for (std::size_t i = 0; i < suffix; ++i) {
        if (FoldedByte(static_cast<unsigned char>(name[length - suffix + i])) !=
            FoldedByte(static_cast<unsigned char>(pattern[1 + i])))
            return false;
    }
    return true;
}

bool Aborted(const std::atomic<std::int32_t>& flag) {
    return flag.load(std::memory_order_relaxed) != 0;
}

}  // namespace

std::size_t WalkDirectory(LibraryIndex& index, const std::string& folder,
                          const std::string& pattern, const std::atomic<std::int32_t>& abortFlag) {
    std::size_t count = 0;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    // One listing serves both passes: it is read whole and sorted, then the subfolders are
    // walked and the folder's own files added after them.
    std::vector<std::string> folders, files;
    const bool starSuffix = IsStarSuffix(pattern);
    while (const dirent* d = ::readdir(dir)) {
        const char* name = d->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
            Kind kind = KindOf(dir, d);
            if (kind == Kind::Folder)
                folders.emplace_back(name);
            else if (kind == Kind::File && Matches(pattern, starSuffix, name))
                files.emplace_back(name);
        }
        if (Aborted(abortFlag)) break;
    }
    ::closedir(dir);
    if (Aborted(abortFlag)) return count;
    const auto byName = [](const std::string& a, const std::string& b) { return NameBefore(a, b); };
    std::sort(folders.begin(), folders.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    for (const auto& name : folders) {
        count += WalkDirectory(index, folder + name + "/", pattern, abortFlag);
        if (Aborted(abortFlag)) return count;
    }
    for (const auto& name : files) {
        index.Append(LibraryFileRecord{folder + name});
        ++count;
        if (Aborted(abortFlag)) break;
    }
    return count;
}

}  // namespace zr415::catalogue
