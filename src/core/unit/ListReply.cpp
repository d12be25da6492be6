/*
 * Splits a list reply's text into names at each line feed, and words the byte a list reply ended
 * with, as hex, for either front end.
 */
#include "core/unit/ListReply.h"

#include <cstdio>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::unit {

std::vector<std::string> SplitListReply(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // Text after the last line feed becomes the final name. For example, "a\n\nb" gives "a",
        // "", "b", while "a\n" gives only "a".
        if (lf == std::string_view::npos) {
            names.emplace_back(text);
            break;
        }
        names.emplace_back(text.substr(0, lf));
        text.remove_prefix(lf + 1);
    }
    return names;
}

std::string ListReplyEndText(std::uint8_t byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", static_cast<unsigned>(byte));
    return res::Text(res::sid::kUnitEndedListReply, {hex});
}

}  // namespace zr415::unit
