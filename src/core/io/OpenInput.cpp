#include "core/io/OpenInput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/io/PathLook.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::io {

int OpenRegularFile(const std::string& path, int* error) {
    // Look first: opening some devices has effects of its own (a serial line raises DTR).
    if (const PathLook look = LookAt(path); !look.Is(FileKind::Regular)) {
        *error = look.error != 0 ? look.error : kNotRegularFile;
        return -1;
    }
    // Non-blocking in case the path was swapped for a FIFO since the look.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat st;
    const bool looked = ::fstat(fd, &st) == 0;
    if (!looked || !S_ISREG(st.st_mode)) {
        *error = looked ? kNotRegularFile : errno;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

int OpenOutputStream(const std::string& path, int* error, bool* isFifo) {
    auto streamable = [](FileKind k) {
        return k == FileKind::Regular || k == FileKind::CharDevice || k == FileKind::Fifo;
    };
    if (const PathLook look = LookAt(path); look.error == 0 && !streamable(look.kind)) {
        *error = kNotOutputTarget;
        return -1;
    }
    // Non-blocking, so a FIFO without a reader fails (ENXIO) instead of waiting for one.
    const int fd = ::open(path.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 ||
        !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(fd);
        *error = kNotOutputTarget;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    *isFifo = S_ISFIFO(st.st_mode);
    return fd;
}

std::string ErrorText(int error) {
    if (error == kNotRegularFile) return res::Text(res::sid::kNotRegularFile);
    if (error == kPathTooLong) return res::Text(res::sid::kPathTooLong);
    if (error == kNotOutputTarget) return res::Text(res::sid::kNotOutputTarget);
    return std::strerror(error);
}

}  // namespace zr415::io
