#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "core/session/UploadEvent.h"

namespace zr415::session {

// The open sources of one upload. A bitstream file is opened when its turn comes, checked
// against what was checked before, and sent through that descriptor; a list file is opened once
// and read through one descriptor for the whole upload, so a file replaced or swapped meanwhile
// cannot lend its bytes to a later entry. Everything is opened without blocking and only when it
// is a regular file.
class UploadSourceFiles {
public:
    UploadSourceFiles() = default;
    ~UploadSourceFiles();
    UploadSourceFiles(const UploadSourceFiles&) = delete;
    UploadSourceFiles& operator=(const UploadSourceFiles&) = delete;

    // The source of one file, ready to be sent, or why not.
    struct Ready {
        bool ok = false;
        int fd = -1;                // a bitstream file: open, the caller closes it with Close
        std::uint64_t size = 0;     // the bytes to send
        std::FILE* list = nullptr;  // a list file: owned here
        unit::UnitStatus status = unit::StatusOk;  // not ok: -3 when it cannot be opened
        FailureCause cause = FailureCause::Unit;
        std::string detail;
    };
    Ready Open(const UploadSource& source);
    void Close(Ready& ready);

    // After a failed transfer: a phrase on how the source shrank while it was sent, or "".
    std::string ShrankWhileSent(const UploadSource& source, const Ready& ready) const;

private:
    std::map<std::string, std::FILE*> lists_;
};

}  // namespace zr415::session
