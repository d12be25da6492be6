#include "uploadlist/ListFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "msgbox/MessageStyle.h"
#include "res/StringTable.h"
#include "uploadlist/ListFileFormat.h"
#include "uploadlist/ListFileReader.h"
#include "uploadlist/UploadListMessages.h"
#include "io/WriteAll.h"

namespace zr415::uploadlist {
namespace {

using io::WriteAll;

using namespace listfile;
using catalogue::TextOf;

// Where one entry's bytes come from and where they go.
struct Piece {
    std::string path;
    std::uint64_t from = 0;
    std::uint32_t length = 0;
    std::uint64_t to = 0;       // data offset in the new file
    bool fromTarget = false;    // the bytes lie in the file being replaced
};


// Copies exactly `length` bytes; a source that ends early fails the copy.
bool CopyBytes(int in, std::uint64_t from, int out, std::uint64_t length) {
    loff_t inPos = static_cast<loff_t>(from);
    bool kernelCopy = true;
    while (length > 0) {
        if (kernelCopy) {
            ssize_t n = ::copy_file_range(in, &inPos, out, nullptr, length, 0);
            if (n > 0) {
                length -= static_cast<std::uint64_t>(n);
                continue;
            }
            if (n == 0) return false;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            kernelCopy = false;
        }
        static thread_local std::vector<char> buffer(1 << 20);
        ssize_t n = ::pread(in, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), inPos);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !WriteAll(out, buffer.data(), static_cast<std::size_t>(n))) return false;
        inPos += n;
        length -= static_cast<std::uint64_t>(n);
    }
    return true;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsReadOnly(const std::string& path, const struct stat& st) {
    // No write bit at all is the read-only attribute, which even the superuser respects here.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

std::string BaseName(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool WriteListFile(UploadList& list, const std::string& target, msgbox::MessageHook& hook,
                   const std::function<void()>& repaint, int* errorNumber) {
    namespace mb = msgbox;
    int unusedError = 0;
    int& error = errorNumber ? *errorNumber : unusedError;
    error = 0;
    if (list.Empty()) {
        hook.DoMessageBox(0, messages::kNothingToSave, mb::MB_OK);
        return false;
    }
    struct stat targetStat;
    const bool targetExists = ::stat(target.c_str(), &targetStat) == 0;
    if (targetExists && IsReadOnly(target, targetStat)) {
        hook.DoMessageBox(0, messages::kReadOnly, mb::MB_OK);
        return false;
    }

    // Sizes first: the format stores a signed 32-bit length and a 32-bit data offset, so a
    // list that does not fit is refused before anything is written.
    const auto& entries = list.entries();
    std::vector<Piece> pieces(entries.size());
    std::uint64_t offset = kHeaderSize;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BitstreamEntry& e = entries[i];
        Piece& p = pieces[i];
        struct stat st;
        if (e.dataOffset != 0) {
            p.path = TextOf(e.containerPath);
            p.from = e.dataOffset;
            p.length = e.fileSize;
            p.fromTarget = targetExists && ::stat(p.path.c_str(), &st) == 0 && SameFile(st, targetStat);
        } else {
            p.path = TextOf(e.filePath);
            if (::stat(p.path.c_str(), &st) != 0) {
                error = errno;
                return false;
            }
            if (static_cast<std::uint64_t>(st.st_size) > 0x7FFFFFFFu) {
                hook.DoMessageBox(0, res::FormatMessage(messages::kListTooLarge, std::string(TextOf(e.fileName))),
                                  mb::MB_OK);
                return false;
            }
            p.length = static_cast<std::uint32_t>(st.st_size);
        }
        p.to = offset + kRecordSize;
        offset = p.to + p.length + kMarkerSize;
        if (p.length > 0x7FFFFFFFu || p.to > 0xFFFFFFFFu) {
            hook.DoMessageBox(0, res::FormatMessage(messages::kListTooLarge, std::string(TextOf(e.fileName))),
                              mb::MB_OK);
            return false;
        }
    }

    const std::string temp = target + "~$";
    const int out = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) {
        error = errno;
        return false;
    }
    auto fail = [&](int cause) {
        error = cause;
        ::close(out);
        ::unlink(temp.c_str());
        return false;
    };
    // The replacement keeps the permissions the user gave the old file.
    if (targetExists) ::fchmod(out, targetStat.st_mode & 07777);

    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kSignature, sizeof kSignature);
    PutU32(header + kFormatOffset, kFormatNumber);
    const std::string ownName = BaseName(target).substr(0, kNameField - 1);
    std::memcpy(header + kOwnNameOffset, ownName.data(), ownName.size());
    PutU32(header + kCountOffset, static_cast<std::uint32_t>(entries.size()));
    if (!WriteAll(out, header, sizeof header)) return fail(errno);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 8 == 0 && repaint) repaint();
        const Piece& p = pieces[i];
        const int in = ::open(p.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0) return fail(errno);
        unsigned char record[kRecordSize] = {};
        std::memcpy(record, entries[i].fileName, strnlen(entries[i].fileName, kNameField - 1));
        PutU32(record + kLengthOffset, p.length);
        errno = 0;
        const bool copied = WriteAll(out, record, sizeof record) && CopyBytes(in, p.from, out, p.length) &&
                            WriteAll(out, kEntryMarker, kMarkerSize);
        const int cause = errno != 0 ? errno : EIO;
        ::close(in);
        if (!copied) return fail(cause);
    }
    if (!WriteAll(out, kEndMarker, kMarkerSize) || ::fsync(out) != 0) return fail(errno);
    if (::close(out) != 0) {
        error = errno;
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        hook.DoMessageBox(0, messages::kReadOnly, mb::MB_OK);
        return false;
    }

    // Entries read from the replaced file would otherwise point into bytes that are gone.
    const std::string newContainer = AbsolutePath(target);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].fromTarget)
            list.Relocate(i, static_cast<std::uint32_t>(pieces[i].to), newContainer);
    return true;
}

}  // namespace zr415::uploadlist
