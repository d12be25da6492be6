#include "core/io/ReadAll.h"

#include <unistd.h>

#include <cerrno>

namespace zr415::io {

bool ReadAll(int fd, std::string* text) {
    text->clear();
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text->append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace zr415::io
