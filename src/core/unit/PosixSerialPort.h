#pragma once

#include <termios.h>

#include <string>

#include "core/unit/SerialPort.h"

namespace zr415::unit {

// A tty opened exclusively: flock, TIOCEXCL and a UUCP lock file in /run/lock (where that
// folder is writable), so a port in use by another program does not open. A lock file holds
// the owner's process id from the moment it appears; one of a live process, or an empty one
// younger than a few seconds (still being written), is respected; an older empty one, or one
// of a process that is gone, is stale and removed. Raw 8N1 without
// flow control; the line settings found at open come back on Close. Pseudo-terminals work as well.
class PosixSerialPort : public SerialPort {
public:
    PosixSerialPort();
    ~PosixSerialPort() override;
    PosixSerialPort(const PosixSerialPort&) = delete;
    PosixSerialPort& operator=(const PosixSerialPort&) = delete;

    bool Open(const std::string& device) override;
    bool Configure(const std::string& lineSettings) override;
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override;
    std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) override;
    std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    const OpenError& LastOpenError() const override { return error_; }

    // The folder for UUCP lock files; tests point it elsewhere. Empty switches lock files off.
    void SetLockDirectory(const std::string& dir) { lockDir_ = dir; }

    // Restores the line settings found at open of every port open in the process and removes their
    // lock files; only async-signal-safe calls, for a program that ends at once (a second Ctrl+C).
    // TERM and HUP do this by themselves while a port is open, then end the program as usual.
    static void ReleaseAllForExit();

    // Tests: how a lock file is put in place. Linked (the process id is written before the
    // file appears, as always where the folder allows), or Direct (created empty, then
    // written: file systems without links); `beforePidWrite` runs between the two steps.
    enum class LockPlacement { Linked, Direct };
    struct LockSeam {
        LockPlacement placement = LockPlacement::Linked;
        void (*beforePidWrite)() = nullptr;
    };
    static void SetLockSeamForTesting(LockSeam seam);

private:
    bool Fail(OpenFailure reason, const std::string& text);
    bool TakeLockFile(const std::string& realDevice);
    void ReleaseLockFile();
    // This port's entry in the table a signal handler reads; -1 when it has none.
    void Register();
    void Unregister();
    // Waits up to `ns` nanoseconds for `events`: the revents, 0 on time-out or a signal,
    // -1 on error.
    int Wait(short events, long long ns);

    int fd_ = -1;
    bool haveSettingsAtOpen_ = false;
    struct termios settingsAtOpen_ {};
    std::string lockDir_ = "/run/lock";
    std::string lockPath_;
    // A write that makes no progress for this long gives up (a line that never drains).
    static constexpr int kWriteStallMs = 10000;
    OpenError error_;
    int slot_ = -1;
};

}  // namespace zr415::unit
