// Generated library folders for the listing benchmarks: names as a lab's share holds them,
// about 30 % bitstreams (some with an upper-case extension, which a folder scan leaves out
// and a walk lists) among notes, pictures and sound files, in a fixed pseudo-random order.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

namespace zr415::bench {

// A bitstream name the decoder accepts (so its size is read): format letter, configuration,
// rate, level, Hz/Chan; numbered so that every name is unique.
inline std::string BitstreamStem(std::mt19937& rng, int number) {
    static const char* const kStems[] = {"D3_2L448___K_1k_", "DP2_0__96__Z____",
                                         "E5.1+2__P20C_400", "D1_0_192___A_48k",
                                         "DP3_2L640__B_2k_", "E2.0____N16Y_1k_"};
    std::string s = kStems[rng() % 6];
    s[11] = static_cast<char>('A' + rng() % 26);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%05d", number % 100000);
    // Places 10 and 12..15 carry the number (11 is the level): every name differs, and the
    // decoder still accepts every stem.
    s[10] = digits[0];
    for (int i = 1; i < 5; ++i) s[11 + i] = digits[i];
    return s;
}

// The name of file `number`: 3 in 10 are bitstreams, 1 in 5 of those ending in ".BIN".
inline std::string LibraryFileName(std::mt19937& rng, int number) {
    const unsigned kind = rng() % 20;
    if (kind < 6) return BitstreamStem(rng, number) + (kind == 0 ? ".BIN" : ".bin");
    char name[64];
    switch (kind % 4) {
        case 0:
            std::snprintf(name, sizeof name, "notes-%06d.txt", number);
            break;
        case 1:
            std::snprintf(name, sizeof name, "IMG_%06d.JPG", number);
            break;
        case 2:
            std::snprintf(name, sizeof name, "Track %06d - level check.wav", number);
            break;
        default:
            std::snprintf(name, sizeof name, "readme_%d", number);
            break;
    }
    return name;
}

inline void MakeFile(const std::string& path, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return;
    if (size) (void)::ftruncate(fd, static_cast<off_t>(size));
    ::close(fd);
}

// `files` files directly in `folder` (made if missing). Returns how many are bitstream names
// with a lower-case extension (what a folder scan lists).
inline int MakeFlatFolder(const std::string& folder, int files, unsigned seed) {
    ::mkdir(folder.c_str(), 0755);
    std::mt19937 rng(seed);
    int listed = 0;
    for (int i = 0; i < files; ++i) {
        const std::string name = LibraryFileName(rng, i);
        if (name.size() == 20 && name.compare(16, 4, ".bin") == 0) ++listed;
        MakeFile(folder + "/" + name, 100 + rng() % 5000);
    }
    return listed;
}

// A tree of `files` files, 100 per folder, in two levels of folders with mixed-case names.
// Returns how many of its files end in ".bin" ignoring case (what a walk lists).
inline int MakeTree(const std::string& root, int files, unsigned seed) {
    ::mkdir(root.c_str(), 0755);
    std::mt19937 rng(seed);
    int walked = 0;
    const int folders = files / 100;
    for (int f = 0; f < folders; ++f) {
        char top[32], leaf[32];
        std::snprintf(top, sizeof top, f % 3 ? "Disc_%02d" : "disc%02d", f / 100);
        std::snprintf(leaf, sizeof leaf, f % 2 ? "Set %03d" : "set_%03d", f % 100);
        const std::string dir = root + "/" + top + "/" + leaf;
        ::mkdir((root + "/" + top).c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        for (int i = 0; i < 100; ++i) {
            const std::string name = LibraryFileName(rng, f * 100 + i);
            if (name.size() == 20 &&
                (name.compare(16, 4, ".bin") == 0 || name.compare(16, 4, ".BIN") == 0))
                ++walked;
            MakeFile(dir + "/" + name, 0);
        }
    }
    return walked;
}

}  // namespace zr415::bench
