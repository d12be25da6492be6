// A bare walker, the yardstick of `zr415 walk`: readdir and d_type only (no stat), each folder
// sorted in the library's name order, subfolders first, then the folder's "*.bin" files (any
// case), one path a line. Usage: bench_bare_walker ROOT
#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "NameOrder.h"

namespace {

void Walk(const std::string& folder, std::string& out) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    std::vector<std::string> folders, files;
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        if (d->d_type == DT_DIR)
            folders.push_back(name);
        else if (name.size() >= 4 && ::strcasecmp(name.c_str() + name.size() - 4, ".bin") == 0)
            files.push_back(name);
    }
    ::closedir(dir);
    std::sort(folders.begin(), folders.end(), bare::NameBefore);
    std::sort(files.begin(), files.end(), bare::NameBefore);
    for (const auto& f : folders) Walk(folder + f + "/", out);
    for (const auto& f : files) out += folder + f + "\n";
    if (out.size() > (1u << 16)) {
        std::fwrite(out.data(), 1, out.size(), stdout);
        out.clear();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string root = argv[1];
    if (root.back() != '/') root += '/';
    std::string out;
    Walk(root, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
