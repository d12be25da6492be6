/*
 * Decides whether a path can be sent as a bitstream by running checks in the order of FileProblem
 * and returning the first that fails, with a translated reason. The file is opened only to prove
 * it can be read, then closed; on success its size, device and inode are returned so a caller can
 * tell whether a file it opens later is the one checked.
 */
#include "core/uploadlist/BitstreamFileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/catalogue/BitstreamEntry.h"
#include "core/catalogue/NameDecoder.h"
#include "core/io/PathNames.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::uploadlist {
namespace {

int OpenReadOnly(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY); }

FileCheck Problem(FileProblem problem, std::uint32_t reason, std::uint64_t size = 0) {
    return FileCheck{problem, res::Text(reason), size};
}

FileCheck Unreadable(int error, std::uint64_t size = 0) {
    return FileCheck{FileProblem::Unreadable,
                     res::Text(res::sid::kCheckUnreadable, {std::strerror(error)}), size};
}

}  // namespace

FileCheck CheckBitstreamFile(const std::string& path, OpenForReadFn openForRead) {
    if (openForRead == nullptr) openForRead = OpenReadOnly;
    struct stat st {};
    // stat first: opening a device or a pipe to look at it could block or disturb it.
    if (::stat(path.c_str(), &st) != 0) {
        // errno is saved before any later call can overwrite it.
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR)
            return Problem(FileProblem::Missing, res::sid::kCheckNoSuchFile);
        return Unreadable(err);
    }
    if (S_ISDIR(st.st_mode)) return Problem(FileProblem::Folder, res::sid::kCheckFolder);
    if (!S_ISREG(st.st_mode))
        return Problem(FileProblem::NotRegularFile, res::sid::kCheckNotRegular);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    // Readability is tested by a real open through the injectable function; the size is kept so an
    // unreadable file still reports it.
    const int fd = openForRead(path.c_str());
    if (fd < 0) {
        return Unreadable(errno, size);
    }
    ::close(fd);
    // Size and name are judged only after the open succeeded, so an unreadable empty file reports
    // Unreadable.
    if (size == 0) return Problem(FileProblem::Empty, res::sid::kCheckEmpty);
    if (size >= catalogue::kFileSizeTooLarge)
        return Problem(FileProblem::TooLarge, res::sid::kCheckTooLarge, size);
    if (!catalogue::IsBitstreamFileName(io::FileNamePart(path)))
        return Problem(FileProblem::NotBitstreamName, res::sid::kCheckNotBitstreamName, size);
    FileCheck ok{FileProblem::None, {}, size};
    ok.device = static_cast<std::uint64_t>(st.st_dev);
    ok.inode = static_cast<std::uint64_t>(st.st_ino);
    return ok;
}

}  // namespace zr415::uploadlist
