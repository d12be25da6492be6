#include "uploadlist/ListFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "catalogue/RowSort.h"
#include "msgbox/MessageStyle.h"
#include "res/StringTable.h"
#include "uploadlist/ListFileParser.h"
#include "uploadlist/UploadListMessages.h"

namespace zr415::uploadlist {
namespace {

class FileSource : public ListFileSource {
public:
    FileSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
    std::uint64_t Size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t n) const override {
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

private:
    int fd_;
    std::uint64_t size_;
};

}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string dir = cwd;
    return dir.back() == '/' ? dir + path : dir + "/" + path;
}

bool ReadListFile(UploadList& list, const std::string& path,
                  const std::vector<std::string>& loadedNames, msgbox::MessageHook& hook) {
    namespace mb = msgbox;
    BitstreamEntry proto{};
    // The entries point back into this file, so its name must fit them whole.
    if (!catalogue::SetText(proto.containerPath, AbsolutePath(path))) return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    std::optional<std::vector<ListFileRecord>> records;
    if (::fstat(fd, &st) == 0) records = ParseListFile(FileSource(fd, static_cast<std::uint64_t>(st.st_size)));
    ::close(fd);
    if (!records) {
        hook.DoMessageBox(0, messages::kNotAListFile, mb::MB_OK);
        return false;
    }
    list.Clear();
    bool yesToAll = false;
    for (const auto& r : *records) {
        if (!yesToAll && catalogue::IsOnUnit(loadedNames, r.name)) {
            const int answer = hook.DoMessageBox(0, res::FormatMessage(messages::kAlreadyOnUnit, r.name),
                                                 mb::MB_YESNO | mb::MBX_YES_ALL_BUTTON);
            if (answer == mb::MBX_ID_YES_ALL)
                yesToAll = true;
            else if (answer != mb::IDYES)
                continue;
        }
        BitstreamEntry e = proto;
        catalogue::SetText(e.fileName, r.name);
        e.fileSize = r.length;
        e.dataOffset = r.dataOffset;
        list.AppendFromListFile(e);
    }
    return true;
}

}  // namespace zr415::uploadlist
