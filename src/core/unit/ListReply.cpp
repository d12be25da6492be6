#include "core/unit/ListReply.h"

namespace zr415::unit {

std::vector<std::string> SplitListReply(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            names.emplace_back(text);
            break;
        }
        names.emplace_back(text.substr(0, lf));
        text.remove_prefix(lf + 1);
    }
    return names;
}

}  // namespace zr415::unit
