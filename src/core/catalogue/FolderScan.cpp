#include "catalogue/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include "catalogue/NameDecoder.h"

namespace zr415::catalogue {

FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll) {
    FolderScanResult result;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return result;
    result.listed = true;
    const std::string prefix =
        folder.empty() || folder.back() == '/' ? folder : folder + "/";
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
        BitstreamEntry& e = result.entries.emplace_back();
        e = BitstreamEntry{};
        if (!SetText(e.fileName, name) || !SetText(e.filePath, prefix + d->d_name)) {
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
