/*
 * Lists the bitstream files directly inside a folder and turns each one into a zero-filled record.
 * ListFolder reads the directory once, takes a size only for names whose record keeps one, and
 * sorts the small ListedFile items by folded name. DecodeListedFile then builds each record's path
 * in place from FolderPrefix's prefix and decodes the name. ScanFolder runs both in turn, dropping
 * and counting files whose path does not fit.
 */
#include "core/catalogue/FolderScan.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "core/catalogue/NameDecoder.h"
#include "core/catalogue/NameOrder.h"

namespace zr415::catalogue {

namespace {

// Same order as CompareNames: folded bytes first, then the shorter name, then raw bytes. For
// example, "ab" sorts before "Abc" by length, and "Ab" before "ab" because 'A' < 'a'.
bool Before(const ListedFile& a, const ListedFile& b) {
    const std::size_t n = std::min(a.length, b.length);
    if (const int c = std::memcmp(a.folded, b.folded, n); c != 0) return c < 0;
    if (a.length != b.length) return a.length < b.length;
    return std::memcmp(a.name, b.name, n) < 0;
}

}  // namespace

FolderListing ListFolder(const std::string& folder, const std::function<bool()>& poll) {
    FolderListing listing;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return listing;
    listing.listed = true;
    // The listing is read whole first, sizes taken as it comes (the order the file system
    // keeps them in), and only then sorted.
    std::vector<ListedFile>& files = listing.files;
    int sincePoll = 0;
    while (const dirent* d = ::readdir(dir)) {
        // sincePoll counts 0 to 100, so the poll runs when the 101st entry is reached and every
        // 101 entries after that. The check comes before the name test, so entries that are not
        // bitstreams count too.
        if (sincePoll == 100) {
            if (poll && poll()) {
                listing.aborted = true;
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
        // The directory test follows the name test, so only bitstream-like names can cost a stat.
        // A link or unknown type is stat'ed with links followed, and an entry whose stat fails is
        // kept.
        if (d->d_type == DT_DIR) continue;
        if (d->d_type == DT_UNKNOWN || d->d_type == DT_LNK) {
            haveStat = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
            if (haveStat && S_ISDIR(st.st_mode)) continue;
        }
        ListedFile& f = files.emplace_back();
        std::memcpy(f.name, name.data(), name.size());
        for (std::size_t i = 0; i < name.size(); ++i)
            f.folded[i] = FoldedByte(static_cast<unsigned char>(name[i]));
        f.length = static_cast<std::uint8_t>(name.size());
        f.haveSize = false;
        f.size = 0;
        // A stat already taken above is reused. If no stat succeeds, haveSize stays false and the
        // size stays zero.
        if (NameCarriesSize(name)) {
            if (!haveStat) haveStat = ::fstatat(::dirfd(dir), d->d_name, &st, 0) == 0;
            if (haveStat) {
                f.haveSize = true;
                f.size = static_cast<std::uint64_t>(st.st_size);
            }
        }
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(), Before);
    return listing;
}

std::string FolderPrefix(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool DecodeListedFile(const std::string& prefix, const ListedFile& file, BitstreamEntry& e) {
    const std::string_view name = file.Name();
    // The path is assembled in its field: no string per file.
    if (prefix.size() + name.size() >= sizeof e.filePath || !SetText(e.fileName, name) ||
        prefix.find('\0') != std::string::npos)
        return false;
    std::memcpy(e.filePath, prefix.data(), prefix.size());
    std::memcpy(e.filePath + prefix.size(), name.data(), name.size());
    std::memset(e.filePath + prefix.size() + name.size(), 0,
                sizeof e.filePath - prefix.size() - name.size());
    if (DecodeBitstreamProperties(name, e) && file.haveSize) e.fileSize = FileSizeField(file.size);
    return true;
}

FolderScanResult ScanFolder(const std::string& folder, const std::function<bool()>& poll) {
    FolderScanResult result;
    FolderListing listing = ListFolder(folder, poll);
    result.listed = listing.listed;
    result.aborted = listing.aborted;
    const std::string prefix = FolderPrefix(folder);
    result.entries.reserve(listing.files.size());
    for (const ListedFile& f : listing.files) {
        BitstreamEntry& e = result.entries.emplace_back();  // value-initialised: all zero
        if (!DecodeListedFile(prefix, f, e)) {
            result.entries.pop_back();
            ++result.skippedLongPaths;
        }
    }
    return result;
}

}  // namespace zr415::catalogue
