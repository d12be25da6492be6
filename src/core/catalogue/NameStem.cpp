#include "core/catalogue/NameStem.h"

#include <strings.h>

namespace zr415::catalogue {

std::string StemKey(std::string_view fileName) {
    std::string key(NameStem(fileName));
    // ASCII only: the unit compares bytes, not the locale's letters.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

bool IsStemOf(std::string_view unitName, std::string_view fileName) {
    const std::string_view stem = NameStem(fileName);
    return unitName.size() == stem.size() &&
           ::strncasecmp(unitName.data(), stem.data(), stem.size()) == 0;
}

}  // namespace zr415::catalogue
