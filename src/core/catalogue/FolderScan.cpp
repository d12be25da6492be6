#include "core/catalogue/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "core/catalogue/NameDecoder.h"

namespace zr415::catalogue {

FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll) {
    FolderScanResult result;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return result;
    result.listed = true;
    // A directory's size grows with its entries (some tens of bytes each): reserving from it
    // spares a large folder the repeated copying of a growing array of big records.
    struct stat dirStat;
    if (::fstat(::dirfd(dir), &dirStat) == 0 && dirStat.st_size > 0)
        result.entries.reserve(
            std::min<std::size_t>(static_cast<std::size_t>(dirStat.st_size) / 24, 1u << 20));
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string path = prefix;  // reused for every entry: no allocation per file
    int sincePoll = 0;
    while (const dirent* d = ::readdir(dir)) {
        if (sincePoll == 100) {
            if (poll && poll()) {
                result.aborted = true;
                break;
            }
            sincePoll = 0;
        } else {
            ++sincePoll;
        }
        const std::string_view name = d->d_name;
        if (!IsBitstreamFileName(name)) continue;
        struct stat st;
        bool haveStat = false;
        if (d->d_type == DT_DIR) continue;
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            haveStat = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
            if (haveStat && S_ISDIR(st.st_mode)) continue;
        }
        path.resize(prefix.size());
        path += name;
        BitstreamEntry& e = result.entries.emplace_back();  // value-initialised: all zero
        if (!SetText(e.fileName, name) || !SetText(e.filePath, path)) {
            result.entries.pop_back();
            ++result.skippedLongPaths;
            continue;
        }
        if (DecodeBitstreamProperties(name, e)) {
            if (!haveStat) haveStat = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
            if (haveStat) e.fileSize = FileSizeField(static_cast<std::uint64_t>(st.st_size));
        }
    }
    ::closedir(dir);
    return result;
}

}  // namespace zr415::catalogue
