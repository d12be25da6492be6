#include "core/uploadlist/BitstreamFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/NameDecoder.h"
#include "core/io/PathNames.h"

namespace zr415::uploadlist {
namespace {

int OpenReadOnly(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY); }

FileCheck Problem(FileProblem problem, std::string reason, std::uint64_t size = 0) {
    return FileCheck{problem, std::move(reason), size};
}

}  // namespace

FileCheck CheckBitstreamFile(const std::string& path, OpenForReadFn openForRead) {
    if (openForRead == nullptr) openForRead = OpenReadOnly;
    struct stat st {};
    // stat first: opening a device or a pipe to look at it could block or disturb it.
    if (::stat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return Problem(FileProblem::Missing, "no such file");
        return Problem(FileProblem::Unreadable,
                       std::string("cannot be read (") + std::strerror(err) + ")");
    }
    if (S_ISDIR(st.st_mode)) return Problem(FileProblem::Folder, "is a folder, not a file");
    if (!S_ISREG(st.st_mode)) return Problem(FileProblem::NotRegularFile, "is not a regular file");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const int fd = openForRead(path.c_str());
    if (fd < 0) {
        const int err = errno;
        return Problem(FileProblem::Unreadable,
                       std::string("cannot be read (") + std::strerror(err) + ")", size);
    }
    ::close(fd);
    if (size == 0) return Problem(FileProblem::Empty, "is empty (0 bytes)");
    if (size >= catalogue::kFileSizeTooLarge)
        return Problem(FileProblem::TooLarge, "is 4 GB or larger", size);
    if (!catalogue::IsBitstreamFileName(io::FileNamePart(path)))
        return Problem(FileProblem::NotBitstreamName,
                       "is not a bitstream file name (16 or 20 characters containing \"bin\" or "
                       "\"dld\", as the library lists them)",
                       size);
    FileCheck ok{FileProblem::None, {}, size};
    ok.device = static_cast<std::uint64_t>(st.st_dev);
    ok.inode = static_cast<std::uint64_t>(st.st_ino);
    return ok;
}

}  // namespace zr415::uploadlist
