/*
 * Reads a descriptor in chunks of at most 64 KiB, never past the cap.
 */
#include "core/io/ReadAll.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace zr415::io {

bool ReadAll(int fd, std::string* text, std::size_t maxBytes) {
    text->clear();
    char buffer[65536];
    while (text->size() < maxBytes) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, maxBytes - text->size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text->append(buffer, static_cast<std::size_t>(n));
    }
    // Stopping at the cap returns true without checking for more data.
    return true;
}

}  // namespace zr415::io
