#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace zr415::io {

// The new content of a file, written beside it and put in its place only when whole. Where
// the file system allows, the file has no name until it is put in place (O_TMPFILE), so a
// process killed while writing leaves nothing behind; elsewhere it is a new file of a unique
// name, created exclusively (never through a link or folder planted at a name). Writers of one
// file take an io::FileLock first, so each replaces what the one before it wrote.
class ReplacementFile {
public:
    // Told each name the file takes before it takes it, and nullptr once the name is gone
    // again or has become the target's, so a signal handler can remove what a stop leaves.
    using Announce = std::function<void(const char* path)>;

    ReplacementFile() = default;
    ~ReplacementFile() { Discard(); }
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Opens the new file in the folder of `target` with `mode` (less the umask). A named file
    // is called `target` + `infix` + 8 random letters. -1 with errno on failure.
    int Create(const std::string& target, const std::string& infix, mode_t mode,
               Announce announce = {});
    int fd() const { return fd_; }
    bool Unnamed() const { return unnamed_; }

    // Flushes and closes the file, then gives it the target's name: over what is there when
    // `replace`, otherwise only when nothing is (EEXIST then, and nothing is changed). The
    // folder is flushed too, so the new name survives a crash. False with errno on failure;
    // the new file is gone then.
    bool Commit(bool replace);
    // Drops the new file (closed and removed); harmless when there is none.
    void Discard();

    // Tests: while set, every new file is a named one, as on a file system without O_TMPFILE.
    static void ForceNamedForTesting(bool named);

private:
    bool NameIt(std::string* path);
    void Forget();

    int fd_ = -1;
    bool unnamed_ = false;
    std::string target_;
    std::string infix_;
    std::string named_;  // the file's current name, empty while unnamed
    Announce announce_;
};

}  // namespace zr415::io
