/*
 * Opens the source of each file of an upload and checks it against what was checked before. Open
 * returns a Ready. A whole file gets a fresh descriptor, and its identity and size are compared on
 * that same descriptor. A list file is opened on first use, kept in `lists_` by path, and each of
 * its entries is checked in place before its bytes go. The caller closes whole-file descriptors
 * with Close, and the destructor closes the list files. ShrankWhileSent runs after a failed
 * transfer and compares the current size with what was sent.
 */
#include "core/session/UploadSourceFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "core/io/OpenInput.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/uploadlist/ListFileFormat.h"

namespace zr415::session {
namespace {

namespace lf = uploadlist::listfile;

// The status defaults to StatusOk for refusals the session makes itself; only open failures pass
// StatusFileError.
UploadSourceFiles::Ready Refused(FailureCause cause, std::string detail,
                                 unit::UnitStatus status = unit::StatusOk) {
    UploadSourceFiles::Ready r;
    r.cause = cause;
    r.detail = std::move(detail);
    r.status = status;
    return r;
}

// Exactly 1 takes the singular string; every other count, 0 included, takes the plural.
std::string Bytes(std::uint64_t n) {
    return res::Text(n == 1 ? res::sid::kByteCount : res::sid::kBytesCount, {std::to_string(n)});
}

// Whether the list file still holds the entry where it was read: its record (name, length)
// right before the bytes. A list re-saved or replaced since it was read fails this.
bool HoldsEntry(int fd, const UploadSource& s) {
    if (s.offset < lf::kRecordSize) return false;
    unsigned char record[lf::kRecordSize];
    // The record sits directly before the entry's bytes. For example, with data at offset 1000,
    // the record occupies the record size's worth of bytes ending at 1000.
    const off_t at = static_cast<off_t>(s.offset - lf::kRecordSize);
    // pread leaves the descriptor's position alone, and a short read means the file no longer
    // reaches this far.
    if (::pread(fd, record, sizeof record, at) != static_cast<ssize_t>(sizeof record)) return false;
    // A name that fills the whole field without a terminating zero has length equal to the field
    // size and is refused below.
    const std::size_t nameLength = strnlen(reinterpret_cast<const char*>(record), lf::kNameField);
    // The bytes must match exactly, case included, and the stored length must equal the checked
    // size.
    return nameLength < lf::kNameField && s.name.size() == nameLength &&
           std::memcmp(record, s.name.data(), nameLength) == 0 &&
           lf::GetU32(record + lf::kLengthOffset) == s.size;
}

}  // namespace

UploadSourceFiles::~UploadSourceFiles() {
    for (auto& [path, file] : lists_) std::fclose(file);
}

UploadSourceFiles::Ready UploadSourceFiles::Open(const UploadSource& s) {
    if (s.InListFile()) {
        // The key is the path string as given, so two spellings of one file open it twice.
        auto found = lists_.find(s.path);
        if (found == lists_.end()) {
            int error = 0;
            const int fd = io::OpenRegularFile(s.path, &error);
            if (fd < 0)
                return Refused(FailureCause::Unit, io::ErrorText(error), unit::StatusFileError);
            // On success the FILE owns `fd`; on failure the descriptor is still this code's to
            // close.
            std::FILE* file = ::fdopen(fd, "rb");
            if (!file) {
                ::close(fd);
                return Refused(FailureCause::Unit, res::Text(res::sid::kSourceCannotRead),
                               unit::StatusFileError);
            }
            found = lists_.emplace(s.path, file).first;
        }
        // Every entry is checked against the record on each call, even when the list was already
        // open.
        if (!HoldsEntry(::fileno(found->second), s))
            return Refused(FailureCause::SourceChanged,
                           res::Text(res::sid::kSourceGoneFromList, {s.name}));
        Ready r;
        r.ok = true;
        r.list = found->second;
        r.size = s.size;
        return r;
    }
    int error = 0;
    const int fd = io::OpenRegularFile(s.path, &error);
    if (fd < 0) return Refused(FailureCause::Unit, io::ErrorText(error), unit::StatusFileError);
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Refused(FailureCause::Unit, res::Text(res::sid::kSourceCannotRead),
                       unit::StatusFileError);
    }
    // The size comes from fstat on the descriptor that will be sent, so it cannot belong to a file
    // swapped in after the open.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string changed;
    if (size == 0) {
        ::close(fd);
        return Refused(FailureCause::EmptyFile, {});
    }
    // Identity is compared only when the check recorded an inode.
    if (s.inode != 0 && (static_cast<std::uint64_t>(st.st_dev) != s.device ||
                         static_cast<std::uint64_t>(st.st_ino) != s.inode))
        changed = res::Text(res::sid::kSourceReplaced);
    // A size of 0 was never read (a name the library does not decode): the file goes whole.
    else if (s.size != 0 && size != s.size)
        changed = res::Text(res::sid::kSourceSizeChanged, {Bytes(s.size), Bytes(size)});
    if (!changed.empty()) {
        ::close(fd);
        return Refused(FailureCause::SourceChanged, changed);
    }
    Ready r;
    r.ok = true;
    r.fd = fd;
    r.size = size;
    return r;
}

void UploadSourceFiles::Close(Ready& ready) {
    if (ready.fd >= 0) ::close(ready.fd);
    ready.fd = -1;
}

std::string UploadSourceFiles::ShrankWhileSent(const UploadSource& s, const Ready& ready) const {
    const int fd = ready.list ? ::fileno(ready.list) : ready.fd;
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (s.InListFile()) {
        // The file must still reach the end of this entry. Example: offset 1000 and size 500 need
        // at least 1500 bytes.
        if (size >= s.offset + s.size) return {};
        return res::Text(res::sid::kSourceListCut, {Bytes(size)});
    }
    // This compares with the size at open, not the size recorded when the file was checked.
    if (size >= ready.size) return {};
    return res::Text(res::sid::kSourceShrank, {Bytes(ready.size), Bytes(size)});
}

}  // namespace zr415::session
