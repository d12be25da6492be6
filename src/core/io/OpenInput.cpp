#include "core/io/OpenInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zr415::io {

int OpenRegularFile(const std::string& path, int* error) {
    // Look first: opening some devices has effects of its own (a serial line raises DTR).
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        *error = errno;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        *error = kNotRegularFile;
        return -1;
    }
    // Non-blocking in case the path was swapped for a FIFO since the look.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = S_ISREG(st.st_mode) ? errno : kNotRegularFile;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string ErrorText(int error) {
    if (error == kNotRegularFile) return "not a regular file";
    if (error == kPathTooLong) return "the path is longer than 259 characters";
    return std::strerror(error);
}

}  // namespace zr415::io
