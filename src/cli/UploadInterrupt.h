#pragma once

#include <string>

namespace zr415::cli {

// Ctrl+C during an upload, from the first check to the last file. The first press says at once
// which file the upload stops after and lets that file finish, so the unit never keeps a cut
// copy; a second press ends the program at once (exit 130), warning that the unit may hold a
// partial copy of the file in flight and how to clear it. One upload at a time.
class UploadInterrupt {
public:
    // `eraseCommand`: the command line that clears the unit, shown after an abort.
    explicit UploadInterrupt(const std::string& eraseCommand);
    ~UploadInterrupt();
    UploadInterrupt(const UploadInterrupt&) = delete;
    UploadInterrupt& operator=(const UploadInterrupt&) = delete;

    bool StopRequested() const;
    // Brackets one file's transfer, from before its first byte to its acknowledgement.
    void Sending(const std::string& name);
    void Sent();
};

}  // namespace zr415::cli
