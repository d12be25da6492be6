/*
 * Returns a non-link path unchanged, a followable link as realpath's absolute result, or empty
 * with realpath's errno and the raw link text.
 */
#include "core/io/LinkTarget.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace zr415::io {

std::string WriteTargetOf(const std::string& path, int* cause, std::string* linkText) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    if (char* real = ::realpath(path.c_str(), nullptr); real != nullptr) {
        std::string resolved = real;
        std::free(real);
        return resolved;
    }
    *cause = errno;
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
    // readlink adds no terminator; a failed read (-1) leaves the link text empty.
    to.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    *linkText = std::move(to);
    return {};
}

}  // namespace zr415::io
