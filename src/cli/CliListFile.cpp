#include "CliListFile.h"

#include "core/io/OpenInput.h"
#include "core/io/PathLook.h"
#include "core/io/PrintableText.h"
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

std::string TruncationNote(const uploadlist::ListFileReadInfo& info) {
    if (!info.Truncated()) return {};
    return "truncated: " + std::to_string(info.present) + " of " + std::to_string(info.promised) +
           " entries";
}

std::string ListFileInputProblem(const std::string& path) {
    const io::PathLook look = io::LookAt(path);
    if (look.error != 0) return io::ErrorText(look.error);
    if (look.kind == io::FileKind::Folder) return "is a folder, not a bitstream list file";
    if (look.kind != io::FileKind::Regular) return "is not a regular file";
    return {};
}

bool ReadListFileFor(uploadlist::UploadList& list, const std::string& path, std::string* why,
                     uploadlist::ListFileReadInfo* info) {
    if (*why = ListFileInputProblem(path); !why->empty()) return false;
    RecordingHook hook;
    uploadlist::ListFileReadInfo unusedInfo;
    uploadlist::ListFileReadInfo& found = info ? *info : unusedInfo;
    // The reader opens regular files only, without blocking; its cause says why not.
    if (uploadlist::ReadListFile(list, path, {}, hook, &found)) return true;
    if (found.openError == io::kPathTooLong)
        // The entries name the file by its full path, which may be long for a short name.
        *why = "its full path is " + std::to_string(uploadlist::AbsolutePath(path).size()) +
               " characters, longer than the 259 a list's entries can name";
    else if (found.openError != 0)
        *why = io::ErrorText(found.openError);
    else
        *why = hook.count > 0 ? "is not a bitstream list file"
                              : "cannot be read as a bitstream list file";
    return false;
}

}  // namespace zr415::cli
