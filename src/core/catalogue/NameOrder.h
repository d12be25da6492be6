#pragma once

#include <string_view>

namespace zr415::catalogue {

// The order in which a library folder lists its files and the root walk visits a folder:
// names compared byte by byte with ASCII letters folded to lower case, and names equal so
// compared ordered by their bytes. The same on every machine, whatever the locale: readdir's
// own order means nothing to a user, and a locale's collation would move rows between labs.
int CompareNames(std::string_view a, std::string_view b);

// A byte as the order first compares it. Names whose folded bytes compare as by memcmp, ties
// then by their own bytes, are in the order CompareNames gives: a sort may fold each name once.
inline unsigned char FoldedByte(unsigned char c) {
    return static_cast<unsigned>(c - 'A') < 26u ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

inline bool NameBefore(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }

}  // namespace zr415::catalogue
