#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/msgbox/MessageHook.h"
#include "core/uploadlist/UploadList.h"

namespace zr415::uploadlist {

// The step of a save that failed.
enum class SaveStep {
    None,        // nothing failed
    Refused,     // refused before writing, with the writer's own message (empty list, read-only
                 // target, a size the format cannot hold)
    Target,      // the target could not be examined, or is not a regular file (message shown)
    Lock,        // another program kept the target locked for the whole wait
    CreateTemp,  // no temporary file could be made in the target's folder
    ReadSource,  // an entry's bytes could not be read (`path` names the source)
    WriteTemp,   // writing or flushing the temporary file failed (full disk, I/O error)
    Replace,     // the temporary file could not be renamed over the target
    Exists,      // a list file is at the target and the options forbid replacing it
};

// The cause given (with a message shown) for an existing target that is not a list file.
inline constexpr int kNotAListFileError = 0x10010;

struct ListFileSaveResult {
    bool saved = false;
    SaveStep failedAt = SaveStep::None;
    int error = 0;              // errno of the failed step, or io::kNotRegularFile; 0 when none
    std::string path;           // the file the failed step was about: the target or a source
    bool messageShown = false;  // the writer already told the user through the hook
    // Entries of 0 bytes: saved as the format allows, but a reader never lists them again.
    std::vector<std::size_t> emptyEntries;
};

struct ListFileSaveOptions {
    // Called before entries 0, 8, 16, ... so a long save keeps the window drawn.
    std::function<void()> repaint;
    // Told the temporary file's path just before it is created, and nullptr once it is renamed
    // or removed (or was never made), so a front end can remove it when a signal stops the
    // process.
    std::function<void(const char* tempPath)> tempFile;
    // How long a target locked by another saver is waited for before the save gives up.
    int lockWaitMs = 10000;
    // False: an existing list file at the target is left as it is (SaveStep::Exists), also
    // when another saver puts one there during the save.
    bool replaceExisting = true;
};

// Writes the entries of `list`, with the bytes of each, as a list file at `target`.
// Only a list file is ever replaced: anything else at the target is refused with its name.
// When the target is a symbolic link, the file it leads to is replaced and the link stays (a
// link that leads nowhere is refused). The bytes go to a new file beside it (unnamed where the
// file system allows, so a killed save leaves nothing; otherwise of a unique name, never
// through a link planted there), flushed to disk and put in place, so the old file stays
// whole until the new one is complete and two savers never mix their bytes: the last rename
// leaves one whole list. The target is locked (advisory) for the save; where the file system
// cannot lock, the save goes on without. An existing target that is not a regular file is
// refused. The temporary file is removed on every failure. Entries whose bytes came from the
// old target are pointed at their bytes in the new file.
ListFileSaveResult SaveListFile(UploadList& list, const std::string& target,
                                msgbox::MessageHook& hook, const ListFileSaveOptions& options = {});

// One line for the user on why a save failed, naming the file concerned; empty when it saved
// or when the writer already showed its message.
std::string DescribeSaveFailure(const ListFileSaveResult& result, const std::string& target);

// SaveListFile for callers that need only the outcome; a failed rename over the target shows
// "Cannot write to file (is it read-only?)". `errorNumber` (when given) holds the cause's
// errno, 0 when a message was shown instead.
bool WriteListFile(UploadList& list, const std::string& target, msgbox::MessageHook& hook,
                   const std::function<void()>& repaint = {}, int* errorNumber = nullptr);

// Test seam: while a ScopedSaveFault lives, every save in the process fails at `step` (one of
// Lock, CreateTemp, ReadSource, WriteTemp, Replace) with errno `error`, exactly as if the
// system call of that step had failed: same cleanup, same result. For example
//     ScopedSaveFault full(SaveStep::WriteTemp, ENOSPC);   // a full disk
//     ScopedSaveFault denied(SaveStep::CreateTemp, EACCES); // a folder the user cannot write
//     ScopedSaveFault gone(SaveStep::ReadSource, ENOENT);   // a queued file that was deleted
// Only one may live at a time.
class ScopedSaveFault {
public:
    ScopedSaveFault(SaveStep step, int error);
    ~ScopedSaveFault();
    ScopedSaveFault(const ScopedSaveFault&) = delete;
    ScopedSaveFault& operator=(const ScopedSaveFault&) = delete;
};

}  // namespace zr415::uploadlist
