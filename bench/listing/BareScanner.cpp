// A bare scanner, the yardstick of `zr415 scan`: readdir and d_type, the library's file-name
// filter (16 or 20 bytes holding "bin" or "dld", not a folder), fstatat for each listed file's
// size, the names sorted in the library's name order, "NAME SIZE" a line.
// Usage: bench_bare_scanner FOLDER
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "NameOrder.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    DIR* dir = ::opendir(argv[1]);
    if (dir == nullptr) return 1;
    struct File {
        std::string name;
        long long size;
    };
    std::vector<File> files;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name.size() != 16 && name.size() != 20) continue;
        if (name.find("bin") == std::string::npos && name.find("dld") == std::string::npos)
            continue;
        if (d->d_type == DT_DIR) continue;
        struct stat st;
        if (::fstatat(::dirfd(dir), d->d_name, &st, 0) != 0) continue;
        files.push_back({name, static_cast<long long>(st.st_size)});
    }
    ::closedir(dir);
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return bare::NameBefore(a.name, b.name); });
    for (const auto& f : files) std::printf("%s %lld\n", f.name.c_str(), f.size);
    return 0;
}
