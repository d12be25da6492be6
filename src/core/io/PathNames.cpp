/*
 * Splits a path at its last '/' without normalising, so doubled slashes stay as given.
 */
#include "core/io/PathNames.h"

namespace zr415::io {

std::size_t FileNameStart(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

std::string FileNamePart(std::string_view path) {
    return std::string(path.substr(FileNameStart(path)));
}

std::string FolderOf(std::string_view path) {
    const std::size_t start = FileNameStart(path);
    // "a/b" gives start 2 and folder "a"; "/b" gives start 1 and "/".
    if (start == 0) return ".";
    return start == 1 ? "/" : std::string(path.substr(0, start - 1));
}

}  // namespace zr415::io
