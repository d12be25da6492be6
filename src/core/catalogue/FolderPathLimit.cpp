#include "core/catalogue/FolderPathLimit.h"

#include <dirent.h>

#include "core/catalogue/NameDecoder.h"

namespace zr415::catalogue {

bool FolderFitsRecords(const std::string& folder) {
    if (folder.size() > kMaxRecordPathChars) return false;
    const std::size_t prefix =
        folder.empty() || folder.back() == '/' ? folder.size() : folder.size() + 1;
    // A bitstream name is at most 20 bytes: below that bound no name needs looking at, and
    // Browse lists the folder once, not twice. Above it, names only, no decoding and no stat.
    if (prefix + kLongestBitstreamName <= kMaxRecordPathChars) return true;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return true;  // nothing to list is nothing too long
    bool fits = true;
    while (const dirent* d = ::readdir(dir)) {
        if (d->d_type == DT_DIR) continue;
        const std::string_view name = d->d_name;
        if (prefix + name.size() > kMaxRecordPathChars && IsBitstreamFileName(name)) {
            fits = false;
            break;
        }
    }
    ::closedir(dir);
    return fits;
}

}  // namespace zr415::catalogue
