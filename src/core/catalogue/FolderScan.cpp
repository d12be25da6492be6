#include "core/catalogue/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/NameOrder.h"

namespace zr415::catalogue {

namespace {

// A bitstream file as the listing gave it. Bitstream names are 16 or 20 bytes, so the name
// fits the record and sorting moves small items, not whole entries.
struct ListedFile {
    char name[20];
    std::uint8_t length;
    bool haveSize;
    std::uint64_t size;
    std::string_view Name() const { return {name, length}; }
};

}  // namespace

FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll) {
    FolderScanResult result;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return result;
    result.listed = true;
    // The listing is read whole first, sizes taken as it comes (the order the file system
    // keeps them in), and only then sorted into name order and decoded.
    std::vector<ListedFile> files;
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
        ListedFile& f = files.emplace_back();
        std::memcpy(f.name, name.data(), name.size());
        f.length = static_cast<std::uint8_t>(name.size());
        f.haveSize = false;
        f.size = 0;
        if (NameCarriesSize(name)) {
            if (!haveStat) haveStat = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
            if (haveStat) {
                f.haveSize = true;
                f.size = static_cast<std::uint64_t>(st.st_size);
            }
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), [](const ListedFile& a, const ListedFile& b) {
        return NameBefore(a.Name(), b.Name());
    });
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::string path = prefix;  // reused for every entry: no allocation per file
    result.entries.reserve(files.size());
    for (const ListedFile& f : files) {
        const std::string_view name = f.Name();
        path.resize(prefix.size());
        path += name;
        BitstreamEntry& e = result.entries.emplace_back();  // value-initialised: all zero
        if (!SetText(e.fileName, name) || !SetText(e.filePath, path)) {
            result.entries.pop_back();
            ++result.skippedLongPaths;
            continue;
        }
        if (DecodeBitstreamProperties(name, e) && f.haveSize) e.fileSize = FileSizeField(f.size);
    }
    return result;
}

}  // namespace zr415::catalogue
