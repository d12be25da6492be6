/*
 * Loads a module's version resource and answers lookups on it. ModulePath finds the file: a loaded
 * shared object matched by MatchModule, or else the running executable. LoadFile pulls the
 * resource section out of that file, and LoadData parses the fixed record and the translation from
 * the bytes. Every load begins with Release, so a failed load leaves no data behind. GetString
 * then looks strings up in the stored bytes and keeps each converted value in a map, so the
 * pointer it returns stays put.
 */
#include "core/version/VersionInfo.h"

#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "core/io/PathNames.h"
#include "core/version/ElfSection.h"
#include "core/version/Utf16.h"
#include "core/version/VersionQuery.h"

namespace zr415::version {

namespace {

// A version resource's lengths are 16-bit, so it never exceeds this.
constexpr std::size_t kMaxResourceBytes = 0xFFFF;

// Little-endian 32-bit read; the caller makes sure four bytes are there.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

struct ModuleSearch {
    std::string name;
    std::string found;
};

// Matches the full path, the file name, or the file name before its version suffix
// ("libfoo.so" finds "libfoo.so.1").
int MatchModule(struct dl_phdr_info* info, std::size_t, void* arg) {
    // Returning 1 ends dl_iterate_phdr's walk at the first match, and 0 moves on to the next
    // object.
    auto* search = static_cast<ModuleSearch*>(arg);
    // Objects reported without a name are skipped, so a search that matches nothing falls through
    // to /proc/self/exe.
    if (!info->dlpi_name || !info->dlpi_name[0]) return 0;
    const std::string path = info->dlpi_name;
    const std::string base = io::FileNamePart(path);
    if (path == search->name || base == search->name ||
        (base.size() > search->name.size() &&
         base.compare(0, search->name.size(), search->name) == 0 &&
         base[search->name.size()] == '.')) {
        search->found = path;
        return 1;
    }
    return 0;
}

}  // namespace

std::string VersionInfo::ModulePath(const char* moduleName) {
    if (moduleName && moduleName[0]) {
        ModuleSearch search{moduleName, {}};
        dl_iterate_phdr(MatchModule, &search);
        if (!search.found.empty()) return search.found;
    }
    std::string buf(PATH_MAX, '\0');
    ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    // A result that fills the whole buffer may be truncated, so it fails just as a read error
    // does.
    if (n <= 0 || static_cast<std::size_t>(n) >= buf.size()) return std::string();
    buf.resize(static_cast<std::size_t>(n));
    return buf;
}

void VersionInfo::Release() {
    data_.clear();
    data_.shrink_to_fit();
    hasData_ = false;
    strings_.clear();
    codePage_ = 1252;
    fixed_ = FixedFileInfo();
}

bool VersionInfo::Load(const char* moduleName) {
    Release();
    const std::string path = ModulePath(moduleName);
    if (path.empty()) return false;
    return LoadFile(path);
}

bool VersionInfo::LoadFile(const std::string& path) {
    Release();
    std::vector<std::uint8_t> data;
    if (!ReadElfSectionFromFile(path, kVersionSection, kMaxResourceBytes, &data)) return false;
    return LoadData(std::move(data));
}

bool VersionInfo::LoadData(std::vector<std::uint8_t> data) {
    Release();
    if (data.empty()) return false;
    data_ = std::move(data);
    hasData_ = true;
    VersionValue root;
    if (!QueryVersionValue(data_.data(), data_.size(), "\\", &root) ||
        root.size < kFixedFileInfoBytes) {
        Release();
        return false;
    }
    std::uint32_t f[13];
    // The fixed record is thirteen little-endian 32-bit fields, copied into fixed_ in the same
    // order.
    for (int i = 0; i < 13; ++i) f[i] = U32(root.data + 4 * i);
    fixed_ = {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8], f[9], f[10], f[11], f[12]};

    VersionValue translation;
    // Without a usable Translation entry the language and code page keep their current values, and
    // those values pick the string table that GetString searches.
    if (QueryVersionValue(data_.data(), data_.size(), "\\VarFileInfo\\Translation", &translation) &&
        translation.size >= 4) {
        const std::uint32_t t = U32(translation.data);
        languageId_ = static_cast<std::uint16_t>(t & 0xFFFF);
        codePage_ = static_cast<std::uint16_t>(t >> 16);
    }
    // The data is kept even when the signature is wrong, so HasData and GetString still work after
    // a false return.
    return fixed_.signature == kFixedFileInfoSignature;
}

const char* VersionInfo::GetString(const std::string& name) {
    if (!hasData_) return nullptr;
    char prefix[40];
    // For example, language 0x0409 and code page 1200 give the prefix
    // "\\StringFileInfo\\040904b0\\".
    std::snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", languageId_, codePage_);
    const std::string query = prefix + name;
    auto cached = strings_.find(query);
    if (cached != strings_.end()) return cached->second.c_str();
    VersionValue v;
    if (!QueryVersionValue(data_.data(), data_.size(), query, &v)) return nullptr;
    // emplace runs only on a cache miss, so each query is converted once. Map nodes don't move, so
    // earlier pointers stay valid until Release clears the map.
    return strings_.emplace(query, Utf16LeToUtf8(v.data, v.size)).first->second.c_str();
}

}  // namespace zr415::version
