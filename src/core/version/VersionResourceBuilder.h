#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/version/FixedFileInfo.h"

namespace zr415::version {

// Writes a version resource in its binary layout: the root block with the fixed record, a
// string table per translation under "StringFileInfo", and "VarFileInfo\Translation".
class VersionResourceBuilder {
public:
    FixedFileInfo fixed;
    std::uint16_t languageId = 0x0409;
    std::uint16_t codePage = 1200;
    bool withTranslation = true;
    std::vector<std::pair<std::string, std::string>> strings;  // name, value (UTF-8)

    // The tool's own resource for version "a.b.c.d" and the executable's file name.
    static VersionResourceBuilder ForProduct(const std::string& version,
                                             const std::string& originalFilename);

    std::vector<std::uint8_t> Build() const;
};

}  // namespace zr415::version
