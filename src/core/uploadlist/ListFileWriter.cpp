#include "core/uploadlist/ListFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "core/io/FileLock.h"
#include "core/io/LinkTarget.h"
#include "core/io/OpenInput.h"
#include "core/io/PathNames.h"
#include "core/io/ReplacementFile.h"
#include "core/io/WriteAll.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/uploadlist/ListFileFormat.h"
#include "core/uploadlist/ListFileReader.h"

namespace zr415::uploadlist {
namespace {

using io::WriteAll;

using namespace listfile;
using catalogue::TextOf;

struct Fault {
    SaveStep step = SaveStep::None;
    int error = 0;
};
Fault g_fault;

// True (with errno set) when the test seam fails this step.
bool Injected(SaveStep step) {
    if (g_fault.step != step) return false;
    errno = g_fault.error;
    return true;
}

// Where one entry's bytes come from and where they go.
struct Piece {
    std::string path;
    std::uint64_t from = 0;
    std::uint32_t length = 0;
    std::uint64_t to = 0;     // data offset in the new file
    bool fromTarget = false;  // the bytes lie in the file being replaced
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
            if (n == 0) {
                errno = EIO;  // the source is shorter than its entry says
                return false;
            }
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            kernelCopy = false;
        }
        static thread_local std::vector<char> buffer(1 << 20);
        ssize_t n =
            ::pread(in, buffer.data(), std::min<std::uint64_t>(length, buffer.size()), inPos);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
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

// Where a save really writes: the target itself, or the file a symbolic link there leads to,
// so the link stays and its target gets the new content. Empty, with the message for the
// user, when the link leads nowhere.
std::string WhereToWrite(const std::string& target, std::string* refusal) {
    int cause = 0;
    std::string to;
    std::string resolved = io::WriteTargetOf(target, &cause, &to);
    if (!resolved.empty()) return resolved;
    *refusal = cause == ENOENT
                   ? res::Text(res::sid::kListDanglingLink, {target, to})
                   : res::Text(res::sid::kListBrokenLink, {target, io::ErrorText(cause)});
    return {};
}

}  // namespace

ScopedSaveFault::ScopedSaveFault(SaveStep step, int error) { g_fault = {step, error}; }

ScopedSaveFault::~ScopedSaveFault() { g_fault = {}; }

ListFileSaveResult SaveListFile(UploadList& list, const std::string& target,
                                msgbox::MessageHook& hook, const ListFileSaveOptions& options) {
    namespace mb = msgbox;
    ListFileSaveResult result;
    auto refuse = [&](SaveStep step, const std::string& text) {
        hook.DoMessageBox(0, text, mb::MB_OK);
        result.failedAt = step;
        result.path = target;
        result.messageShown = true;
        return result;
    };
    auto failed = [&](SaveStep step, int error, const std::string& path) {
        result.failedAt = step;
        result.error = error;
        result.path = path;
        return result;
    };
    if (list.Empty()) return refuse(SaveStep::Refused, res::Text(res::sid::kListNothingToSave));

    // Through a symbolic link the link's target is what is replaced, in its own folder.
    std::string refusal;
    const std::string path = WhereToWrite(target, &refusal);
    if (path.empty()) return refuse(SaveStep::Target, refusal);
    // The list file itself carries the lock: a lock file beside it would stay in the user's
    // folder.
    io::FileLock lock;
    if (const int error =
            Injected(SaveStep::Lock) ? errno : lock.LockTarget(path, options.lockWaitMs);
        error != 0)
        return failed(SaveStep::Lock, error, target);
    struct stat targetStat;
    bool targetExists = ::stat(path.c_str(), &targetStat) == 0;
    if (!targetExists && errno != ENOENT) return failed(SaveStep::Target, errno, target);
    if (targetExists && !S_ISREG(targetStat.st_mode)) {
        result.error = io::kNotRegularFile;
        return refuse(SaveStep::Target, res::Text(res::sid::kListTargetNotRegular, {target}));
    }
    if (targetExists) {
        // Only a list replaces a list: anything else there is the user's and stays.
        int examineError = 0;
        // A file that cannot be read cannot be shown to be a list: it stays too.
        if (!HasListFileHeader(path, &examineError)) {
            if (examineError != 0) return failed(SaveStep::Target, examineError, target);
            result.error = kNotAListFileError;
            return refuse(SaveStep::Target, res::Text(res::sid::kListTargetNotList, {target}));
        }
        if (!options.replaceExisting) return failed(SaveStep::Exists, EEXIST, target);
    }
    if (targetExists && IsReadOnly(path, targetStat))
        return refuse(SaveStep::Refused, res::Text(res::sid::kListReadOnly));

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
            p.fromTarget =
                targetExists && ::stat(p.path.c_str(), &st) == 0 && SameFile(st, targetStat);
        } else {
            p.path = TextOf(e.filePath);
            if (::stat(p.path.c_str(), &st) != 0)
                return failed(SaveStep::ReadSource, errno, p.path);
            if (!S_ISREG(st.st_mode))
                return failed(SaveStep::ReadSource, io::kNotRegularFile, p.path);
            if (static_cast<std::uint64_t>(st.st_size) > 0x7FFFFFFFu)
                return refuse(SaveStep::Refused, res::Text(res::sid::kListTooLarge,
                                                           {std::string(TextOf(e.fileName))}));
            p.length = static_cast<std::uint32_t>(st.st_size);
        }
        p.to = offset + kRecordSize;
        offset = p.to + p.length + kMarkerSize;
        if (p.length > 0x7FFFFFFFu || p.to > 0xFFFFFFFFu)
            return refuse(SaveStep::Refused,
                          res::Text(res::sid::kListTooLarge, {std::string(TextOf(e.fileName))}));
        if (p.length == 0) result.emptyEntries.push_back(i);
    }

    io::ReplacementFile replacement;
    const int out = Injected(SaveStep::CreateTemp)
                        ? -1
                        : replacement.Create(path, "~$", 0666, options.tempFile);
    if (out < 0) {
        result.emptyEntries.clear();
        return failed(SaveStep::CreateTemp, errno, target);
    }
    auto fail = [&](SaveStep step, int cause, const std::string& about) {
        replacement.Discard();
        result.emptyEntries.clear();
        return failed(step, cause != 0 ? cause : EIO, about);
    };
    // The replacement keeps the permissions the user gave the old file.
    if (targetExists) ::fchmod(out, targetStat.st_mode & 07777);

    unsigned char header[kHeaderSize] = {};
    std::memcpy(header, kSignature, sizeof kSignature);
    PutU32(header + kFormatOffset, kFormatNumber);
    const std::string ownName = io::FileNamePart(target).substr(0, kNameField - 1);
    std::memcpy(header + kOwnNameOffset, ownName.data(), ownName.size());
    PutU32(header + kCountOffset, static_cast<std::uint32_t>(entries.size()));
    if (Injected(SaveStep::WriteTemp) || !WriteAll(out, header, sizeof header))
        return fail(SaveStep::WriteTemp, errno, target);

    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i % 8 == 0 && options.repaint) options.repaint();
        const Piece& p = pieces[i];
        int openError = 0;
        const int in = Injected(SaveStep::ReadSource) ? (openError = errno, -1)
                                                      : io::OpenRegularFile(p.path, &openError);
        if (in < 0) return fail(SaveStep::ReadSource, openError, p.path);
        unsigned char record[kRecordSize] = {};
        std::memcpy(record, entries[i].fileName, strnlen(entries[i].fileName, kNameField - 1));
        PutU32(record + kLengthOffset, p.length);
        // Tell a source that ends early (or cannot be read) from a target that cannot take bytes.
        bool copied = WriteAll(out, record, sizeof record);
        SaveStep step = SaveStep::WriteTemp;
        if (copied) {
            struct stat before;
            copied = CopyBytes(in, p.from, out, p.length);
            if (!copied &&
                (errno == EIO || (::fstat(in, &before) == 0 &&
                                  static_cast<std::uint64_t>(before.st_size) < p.from + p.length)))
                step = SaveStep::ReadSource;
        }
        copied = copied && WriteAll(out, kEntryMarker, kMarkerSize);
        const int cause = errno;
        ::close(in);
        if (!copied) return fail(step, cause, step == SaveStep::ReadSource ? p.path : target);
    }
    if (!WriteAll(out, kEndMarker, kMarkerSize) || ::fsync(out) != 0)
        return fail(SaveStep::WriteTemp, errno, target);
    if (Injected(SaveStep::Replace)) return fail(SaveStep::Replace, errno, target);
    // Flushed, then put in place; without permission to replace, a list that appeared at the
    // target meanwhile (another saver) is not replaced either.
    if (!replacement.Commit(options.replaceExisting)) {
        const int cause = errno;
        result.emptyEntries.clear();
        return failed(
            cause == EEXIST && !options.replaceExisting ? SaveStep::Exists : SaveStep::Replace,
            cause, target);
    }

    // Entries read from the replaced file would otherwise point into bytes that are gone.
    const std::string newContainer = AbsolutePath(target);
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].fromTarget)
            list.Relocate(i, static_cast<std::uint32_t>(pieces[i].to), newContainer);
    result.saved = true;
    return result;
}

std::string DescribeSaveFailure(const ListFileSaveResult& result, const std::string& target) {
    if (result.saved || result.messageShown || result.failedAt == SaveStep::None) return {};
    // A name the file system cannot hold fails the first step that uses it.
    if (result.error == ENAMETOOLONG) return res::Text(res::sid::kSaveNameTooLong, {target});
    const std::string why = io::ErrorText(result.error);
    switch (result.failedAt) {
        case SaveStep::Exists:
            return res::Text(res::sid::kSaveExists, {target});
        case SaveStep::Lock:
            if (result.error == EWOULDBLOCK) return res::Text(res::sid::kSaveBusy, {target});
            return res::Text(res::sid::kSaveCannotLock, {target, why});
        case SaveStep::CreateTemp:
            return res::Text(res::sid::kSaveCannotCreate, {target, why});
        case SaveStep::ReadSource:
            if (result.error == EIO) return res::Text(res::sid::kSaveSourceShort, {result.path});
            return res::Text(res::sid::kSaveCannotRead, {result.path, why});
        case SaveStep::Replace:
            return res::Text(res::sid::kSaveCannotReplace, {target, why});
        default:
            return res::Text(res::sid::kCannotWriteFile, {target, why});
    }
}

bool WriteListFile(UploadList& list, const std::string& target, msgbox::MessageHook& hook,
                   const std::function<void()>& repaint, int* errorNumber) {
    ListFileSaveOptions options;
    options.repaint = repaint;
    ListFileSaveResult result = SaveListFile(list, target, hook, options);
    // A target that cannot be replaced is the read-only case these callers have always shown.
    if (result.failedAt == SaveStep::Replace) {
        hook.DoMessageBox(0, res::Text(res::sid::kListReadOnly), msgbox::MB_OK);
        result.messageShown = true;
    }
    if (errorNumber) *errorNumber = result.messageShown ? 0 : result.error;
    return result.saved;
}

}  // namespace zr415::uploadlist
