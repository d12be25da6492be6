#include "CliListFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/msgbox/MessageStyle.h"
#include "core/uploadlist/ListFileReader.h"

namespace zr415::cli {
namespace {

// Keeps the reader's messages, so the command line can name the file in its own words; its
// questions (a name already on the unit) do not arise without a unit's names.
class RecordingHook : public msgbox::MessageHook {
public:
    int DoMessageBox(std::uint32_t, const std::string& text, std::uint32_t) override {
        lastText = text;
        ++count;
        return msgbox::IDNO;
    }
    std::string lastText;
    int count = 0;
};

}  // namespace

bool HasListFileExtension(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".bsl";
}

bool ReadListFileFor(uploadlist::UploadList& list, const std::string& path, std::string* why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        *why = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "is a folder, not a bitstream list file";
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "is not a regular file";
        return false;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    RecordingHook hook;
    if (uploadlist::ReadListFile(list, path, {}, hook)) return true;
    *why =
        hook.count > 0 ? "is not a bitstream list file" : "cannot be read as a bitstream list file";
    return false;
}

bool LoadListFile(uploadlist::UploadList& list, const std::string& path, const std::string& who) {
    std::string why;
    if (ReadListFileFor(list, path, &why)) return true;
    std::fprintf(stderr, "%s: %s: %s\n", who.c_str(), path.c_str(), why.c_str());
    return false;
}

}  // namespace zr415::cli
