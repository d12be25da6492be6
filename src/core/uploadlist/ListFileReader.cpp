/*
 * Reads list files from disk. A windowed FileSource feeds ParseListFile. ReadListFileEntries wraps
 * the parse with open, fstat and close and copies the shape into ListFileReadInfo. ReadListFile
 * then builds UploadList entries from the records, asking the user about names already on the unit
 * and reporting entries of 0 bytes. AbsolutePath gives each entry a container path that still
 * works after the current directory changes.
 */
#include "core/uploadlist/ListFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/catalogue/RowSort.h"
#include "core/io/OpenInput.h"
#include "core/msgbox/MessageStyle.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/uploadlist/ListFileFormat.h"
#include "core/uploadlist/ListFileParser.h"

namespace zr415::uploadlist {
namespace {

// Reads through a small window, so a list of many short entries costs few system calls.
class FileSource : public ListFileSource {
public:
    // The window starts empty, with length 0, so the first ReadAt always fills it.
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
        // Refills whenever the request is not wholly inside the window. Example: with the window
        // at 0 holding 16384 bytes, a 264-byte read at 16300 would end at 16564, so the window
        // reloads from 16300.
        if (offset < windowStart_ || offset + n > windowStart_ + windowLength_) {
            // A request larger than the window bypasses it and leaves the window as it was.
            if (n > sizeof window_) return ReadDirect(offset, buffer, n);
            windowStart_ = offset;
            windowLength_ = ReadDirect(offset, window_, sizeof window_);
        }
        // Near the end of the file the window holds fewer bytes, so count can fall below n and the
        // caller sees a short read.
        const std::uint64_t available =
            windowStart_ + windowLength_ > offset ? windowStart_ + windowLength_ - offset : 0;
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, available));
        std::memcpy(buffer, window_ + (offset - windowStart_), count);
        return count;
    }

private:
    // pread may return fewer bytes than asked, so it loops. EINTR retries; the end of the file or
    // an error stops the loop with what was read so far.
    std::size_t ReadDirect(std::uint64_t offset, void* buffer, std::size_t n) const {
        std::size_t done = 0;
        while (done < n) {
            ssize_t r = ::pread(fd_, static_cast<char*>(buffer) + done, n - done,
                                static_cast<off_t>(offset + done));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += static_cast<std::size_t>(r);
        }
        return done;
    }

    int fd_;
    std::uint64_t size_;
    // Mutable because ReadAt is const in the interface but still moves the window.
    mutable char window_[16384];
    mutable std::uint64_t windowStart_ = 0;
    mutable std::size_t windowLength_ = 0;
};

}  // namespace

std::string AbsolutePath(const std::string& path) {
    // If getcwd fails, the relative path comes back unchanged.
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string dir = cwd;
    // A working directory of "/" already ends in a slash, so "a.bsl" becomes "/a.bsl" rather than
    // "//a.bsl".
    return dir.back() == '/' ? dir + path : dir + "/" + path;
}

bool HasListFileHeader(const std::string& path, int* error) {
    *error = 0;
    const int fd = io::OpenRegularFile(path, error);
    if (fd < 0) return false;
    unsigned char header[listfile::kHeaderSize];
    const std::size_t n = FileSource(fd, listfile::kHeaderSize).ReadAt(0, header, sizeof header);
    ::close(fd);
    // A file shorter than 288 bytes gives a short n and is reported as not a list.
    return n == sizeof header && IsListFileHeader(header);
}

bool ReadListFileEntries(const std::string& path, std::vector<ListFileRecord>* entries,
                         ListFileReadInfo* info) {
    *info = {};
    entries->clear();
    const int fd = io::OpenRegularFile(path, &info->openError);
    if (fd < 0) return false;
    struct stat st;
    std::optional<std::vector<ListFileRecord>> records;
    ListFileShape shape;
    // errno is captured before close can change it. records then stays empty, so the read fails
    // with that cause.
    if (::fstat(fd, &st) == 0)
        records = ParseListFile(FileSource(fd, static_cast<std::uint64_t>(st.st_size)), &shape);
    else
        info->openError = errno;
    ::close(fd);
    // Copied even when the parse fails. A header that is not a list's leaves the fresh shape all
    // zero.
    info->promised = shape.promised;
    info->present = shape.present;
    info->emptyNames = shape.emptyNames;
    // Not a list file: false with openError still 0, which the caller uses to tell this case
    // apart.
    if (!records) return false;
    *entries = std::move(*records);
    return true;
}

bool ReadListFile(UploadList& list, const std::string& path,
                  const std::vector<std::string>& loadedNames, msgbox::MessageHook& hook,
                  ListFileReadInfo* info) {
    namespace mb = msgbox;
    ListFileReadInfo unusedInfo;
    ListFileReadInfo& found = info ? *info : unusedInfo;
    found = {};
    BitstreamEntry proto{};
    // The entries point back into this file, so its name must fit them whole.
    if (!catalogue::SetText(proto.containerPath, AbsolutePath(path))) {
        found.openError = io::kPathTooLong;
        return false;
    }
    std::vector<ListFileRecord> records;
    if (!ReadListFileEntries(path, &records, &found)) {
        // A file that could not be read is the caller's to explain, with its cause.
        if (found.openError == 0)
            hook.DoMessageBox(0, res::Text(res::sid::kListNotAListFile), mb::MB_OK);
        return false;
    }
    // The list is cleared only after a successful read, so every failure above leaves it
    // unchanged.
    list.Clear();
    list.Reserve(records.size());
    bool yesToAll = false;
    for (const auto& r : records) {
        if (r.length == 0) continue;  // adds nothing; named below
        // Once Yes to all is chosen, no more questions are asked. Any answer other than Yes or Yes
        // to all skips the entry.
        if (!yesToAll && catalogue::IsOnUnit(loadedNames, r.name)) {
            const int answer =
                hook.DoMessageBox(0, res::Text(res::sid::kListAlreadyOnUnit, {r.name}),
                                  mb::MB_YESNO | mb::MBX_YES_ALL_BUTTON);
            if (answer == mb::MBX_ID_YES_ALL)
                yesToAll = true;
            else if (answer != mb::IDYES)
                continue;
        }
        // Each entry starts as a copy of proto, so every entry carries the same container path.
        BitstreamEntry e = proto;
        catalogue::SetText(e.fileName, r.name);
        e.fileSize = r.length;
        e.dataOffset = r.dataOffset;
        list.AppendFromListFile(e);
    }
    // An entry of 0 bytes adds nothing, but the user is told which one stays out.
    for (const std::string& name : found.emptyNames) {
        hook.DoMessageBox(res::sid::kEmptyFileRefused,
                          res::Text(res::sid::kEmptyFileRefused, {name}),
                          mb::MB_OK | mb::MB_ICONEXCLAMATION);
    }
    return true;
}

}  // namespace zr415::uploadlist
