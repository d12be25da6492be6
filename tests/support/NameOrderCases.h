#pragma once

#include <string>
#include <vector>

namespace zr415::test {

// Bitstream file names (20 bytes, so a folder scan lists them) in the order a library folder
// lists them and a walk adds them: letters compare as lower case, digits and '_' by their
// codes (so '_' sorts before every letter), names equal but for case by their bytes (upper
// case first). Byte order, a locale's collation or the file system's own order all differ.
inline const std::vector<std::string>& NamesInOrder() {
    static const std::vector<std::string> names = {
        "10______________.bin", "9_______________.bin", "_under0000000001.bin",
        "ALPHA00000000001.bin", "alpha00000000001.bin", "beta000000000001.bin",
        "Beta_00000000001.bin", "Zeta000000000001.bin",
    };
    return names;
}

// Subfolders of a walked root, in the order the walk visits them.
inline const std::vector<std::string>& FoldersInOrder() {
    static const std::vector<std::string> folders = {"9", "_x", "A", "b", "B2", "c"};
    return folders;
}

}  // namespace zr415::test
