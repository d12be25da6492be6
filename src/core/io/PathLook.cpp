/*
 * Turns one stat or lstat result into a PathLook; LookAt and LookAtLink share From and differ only
 * in following a final symbolic link.
 */
#include "core/io/PathLook.h"

#include <sys/stat.h>

#include <cerrno>

namespace zr415::io {
namespace {

PathLook From(int result, const struct stat& st) {
    PathLook look;
    // On failure only error is set and kind keeps its Regular default, so callers must test error
    // or use Is.
    if (result != 0) {
        look.error = errno;
        return look;
    }
    look.kind = S_ISREG(st.st_mode)    ? FileKind::Regular
                : S_ISDIR(st.st_mode)  ? FileKind::Folder
                : S_ISCHR(st.st_mode)  ? FileKind::CharDevice
                : S_ISBLK(st.st_mode)  ? FileKind::BlockDevice
                : S_ISFIFO(st.st_mode) ? FileKind::Fifo
                : S_ISSOCK(st.st_mode) ? FileKind::Socket
                : S_ISLNK(st.st_mode)  ? FileKind::SymbolicLink
                                       : FileKind::Other;
    // st_rdev is copied for every kind; it is meaningful only for device nodes.
    look.deviceNumber = static_cast<std::uint64_t>(st.st_rdev);
    return look;
}

}  // namespace

PathLook LookAt(const std::string& path) {
    struct stat st {};
    const int result = ::stat(path.c_str(), &st);
    return From(result, st);
}

PathLook LookAtLink(const std::string& path) {
    struct stat st {};
    const int result = ::lstat(path.c_str(), &st);
    return From(result, st);
}

}  // namespace zr415::io
