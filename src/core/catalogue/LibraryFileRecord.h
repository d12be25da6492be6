#pragma once

#include <string>

namespace zr415::catalogue {

// One file found below the library root: its folder path (ending in '/') and its name.
struct LibraryFileRecord {
    std::string fullPath;
};

}  // namespace zr415::catalogue
