/*
 * Checks whether a bitstream's leading bytes form a name stem, and builds the fallback name from a
 * sequence number.
 */
#include "NameStem.h"

#include <cstdio>

namespace zr415::sim {

bool IsValidNameStem(std::span<const std::uint8_t> b) {
    if (b.size() < kNameStemLength) return false;
    for (std::size_t i = 0; i < kNameStemLength; ++i)
        if (b[i] < 0x21 || b[i] > 0x7E) return false;
    auto frontDigit = [](std::uint8_t c) { return c >= '1' && c <= '3'; };
    // Past the printable check, it accepts a leading E, or D then 1..3, or DP then 1..3. For
    // example, "DP2..." passes, while "DP4..." and "DX..." fail.
    if (b[0] == 'E') return true;
    if (b[0] != 'D') return false;
    return b[1] == 'P' ? frontDigit(b[2]) : frontDigit(b[1]);
}

std::string GeneratedName(std::uint64_t sequence) {
    char buf[32];
    // Ten prefix characters plus six digits make 16. Only the low six digits are kept, so sequence
    // 1234567 gives X_UNNAMED_234567.
    std::snprintf(buf, sizeof buf, "X_UNNAMED_%06llu",
                  static_cast<unsigned long long>(sequence % 1000000));
    return buf;
}

}  // namespace zr415::sim
