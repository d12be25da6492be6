#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zr415::unit {

// Why a port did not open, so the user can be told what to check.
enum class OpenFailure {
    None,
    Missing,      // no such device (or no hardware behind the node)
    Busy,         // another program holds it
    Permission,   // the user may not open it (usually: not in the device's group)
    NotSerial,    // the path is not a terminal device
    BadSettings,  // the line settings string was rejected
    HungUp,       // it was open, then failed or hung up (a pulled cable or adapter)
    Other,
    // Network ports (rfc2217://, socket://):
    BadAddress,    // the string is not a well-formed network port name
    NoAddress,     // the host name does not resolve
    Refused,       // nothing listens at that address and port
    Unreachable,   // no route to the host
    NoAnswer,      // no answer within the connect bound
    ServerClosed,  // the server closed the connection (with its own line, when it sent one)
    LineRefused,   // the server refused the line settings
    NotRfc2217,    // the server refused the COM port option
};

// True for the reasons only a network port gives.
inline bool IsNetworkFailure(OpenFailure reason) { return reason >= OpenFailure::BadAddress; }

struct OpenError {
    OpenFailure reason = OpenFailure::None;
    std::string device;  // the path that was tried
    std::string text;    // one sentence for the user, naming the device
    long ownerPid = 0;   // Busy: the holder named by the lock file, when known
    std::string owner;   // Busy: that process's command name, when known
    std::string group;   // Permission: the device's group, e.g. "dialout"
    // Permission: whether the group's permission bits let its members read and write the
    // device, so joining the group would help.
    bool groupWouldGrant = true;
    std::string serverLine;  // ServerClosed: what the server said before it closed, if anything
};

// The byte channel under UnitLink. The POSIX implementation talks to a tty; tests and tools
// supply others. No call ever blocks without a bound except Write on a line that never drains
// (bounded by the implementation, see PosixSerialPort).
class SerialPort {
public:
    virtual ~SerialPort() = default;

    // Opens `device` exclusively. False on failure, with the reason in LastOpenError().
    virtual bool Open(const std::string& device) = 0;

    // Applies a "baud=%d parity=N data=8 stop=1" string. False (port stays open) when the string
    // is malformed; the caller then closes.
    virtual bool Configure(const std::string& lineSettings) = 0;

    // Reads up to `n` bytes. Returns when `n` bytes arrived, or 10 ms passed after a byte
    // without another, or 50 + n ms passed since the call: the count read (0 on silence),
    // or -1 when the device failed or hung up.
    virtual std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) = 0;

    // Waits up to `waitMs` for input, then returns at once with whatever is there (up to
    // `max` bytes): the count, 0 on silence, -1 on a device failure. Used for draining.
    virtual std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) = 0;

    // Writes all `n` bytes: the count written, less than `n` when the line stopped taking
    // bytes, or -1 when the device failed or hung up.
    virtual std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) = 0;

    // Releases the device and restores the line settings it had when opened. Harmless when closed.
    virtual void Close() = 0;

    virtual bool IsOpen() const = 0;
    virtual const OpenError& LastOpenError() const = 0;
};

}  // namespace zr415::unit
