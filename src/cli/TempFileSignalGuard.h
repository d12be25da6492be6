#pragma once

namespace zr415::cli {

// While it lives, INT, TERM and HUP first remove the temporary file of the save in progress
// (so a stopped save leaves nothing behind), then end the program as the signal would have.
// One at a time; the previous handlers come back when it goes.
class TempFileSignalGuard {
public:
    TempFileSignalGuard();
    ~TempFileSignalGuard();
    TempFileSignalGuard(const TempFileSignalGuard&) = delete;
    TempFileSignalGuard& operator=(const TempFileSignalGuard&) = delete;

    // The file to remove on a signal; nullptr when there is none.
    void Track(const char* path);
};

}  // namespace zr415::cli
