/*
 * Compares names with ASCII letters folded, letting length decide before any case difference. For
 * example, "ab" sorts before "ABc" even though 'a' > 'A'; the first case difference only breaks a
 * tie between equal lengths.
 */
#include "core/catalogue/NameOrder.h"

#include <algorithm>
#include <cstring>

namespace zr415::catalogue {

int CompareNames(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    int tie = 0;  // the first byte difference, for names equal once folded
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x == y) continue;
        const unsigned char fx = FoldedByte(x), fy = FoldedByte(y);
        if (fx != fy) return fx < fy ? -1 : 1;
        if (tie == 0) tie = x < y ? -1 : 1;
    }
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return tie;
}

}  // namespace zr415::catalogue
