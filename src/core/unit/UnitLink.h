#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/unit/ListReply.h"
#include "core/unit/PortResolver.h"
#include "core/unit/SerialPort.h"
#include "core/unit/UnitPacket.h"
#include "core/unit/UnitStatus.h"

namespace zr415::unit {

enum class TraceDirection { Sent, Received };

// Sees every byte that goes over the line, in order, with the time it was sent or received.
using TraceHook = std::function<void(TraceDirection direction, std::span<const std::uint8_t> bytes,
                                     std::chrono::steady_clock::time_point when)>;

// Reports a transfer's progress: bytes of the current file sent so far, of `total`.
using ProgressHook = std::function<void(std::uint64_t sent, std::uint64_t total)>;

// A millisecond tick; differences are taken in unsigned 32-bit arithmetic, so it may wrap.
using TickSource = std::function<std::uint32_t()>;

// Acknowledgement limits and other times of the protocol, in milliseconds.
inline constexpr std::uint32_t kCommandAckMs = 250;
inline constexpr std::uint32_t kEraseAckMs = 30000;
inline constexpr std::uint32_t kTransferAckMs = 10000;
inline constexpr std::uint32_t kListSilenceMs = 250;
// A drain gives up after this long on a line that keeps sending (a unit in a loop, a wrong
// device), so no command can hang on it.
inline constexpr std::uint32_t kDrainBoundMs = 2000;
// The largest list reply buffer ListBufferSize hands out: far more than any unit's names need,
// small enough that a nonsense stream limit cannot make the tool allocate without bound.
inline constexpr std::size_t kMaxListBufferBytes = 1u << 20;

// The serial connection to the unit and its commands. Every call blocks until done. One object
// owns the port; it stays open across commands until SelectPort or destruction.
class UnitLink {
public:
    // Port 1, 115200 baud, closed; a POSIX tty port and the /dev/ttyS mapping.
    UnitLink();
    // The same with another byte channel (tests, tools).
    explicit UnitLink(std::unique_ptr<SerialPort> port);
    ~UnitLink();
    UnitLink(const UnitLink&) = delete;
    UnitLink& operator=(const UnitLink&) = delete;

    // --- transport ---
    // Names port `port` (COMn) and the baud rate, closes the open port, then opens the new one.
    // A failure leaves the link closed but naming the new port.
    UnitStatus SelectPort(int port, int baud);
    // 0, or -5 with the reason in LastOpenError().
    UnitStatus OpenPort();
    // Always 0.
    UnitStatus ClosePort();
    // Discards input until the line has been quiet for one read time (51 ms). 0, -5 when the
    // device failed, or -4 when the line did not go quiet within kDrainBoundMs.
    UnitStatus DrainInput();
    // Waits up to `limitMs` for the one-byte acknowledgement: 0 for 0x4C or 0x00, the unit's
    // code for 1..19, -4 for any other byte, -6 when none came in time (a byte read after
    // the limit counts as none), -5 when the device failed.
    UnitStatus ReadAcknowledge(std::uint32_t limitMs);
    // Opens if needed, drains, writes the bytes in one write, reads the acknowledgement.
    UnitStatus SendPacket(const std::uint8_t* bytes, int length, std::uint32_t limitMs);

    // --- commands (each opens the port first if needed) ---
    UnitStatus Ping();
    UnitStatus EraseAll();
    UnitStatus Command05();
    // Free and total memory in bytes. Untouched unless 0 is returned.
    UnitStatus QueryMemory(std::uint32_t& freeBytes, std::uint32_t& totalBytes);
    // The number of bitstreams the unit can hold. Untouched unless 0 is returned.
    UnitStatus QueryStreamLimit(std::uint32_t& streamLimit);
    // Reads the list reply (names, each ended by 0x0A, then 0x00 0x4C) into `buffer`, which the
    // caller zero-fills. Never writes past its end; a reply that does not fit is read to its end
    // and returns -1. `received` (optional) gets the number of bytes stored. The reply is whole
    // at its end mark, even with stray bytes after it in the same read. A reply that stops
    // without the mark yields the status its last byte gives, and LastListReplyEnd() that byte.
    UnitStatus ListBitstreams(std::span<std::uint8_t> buffer, std::size_t* received = nullptr);
    // Sends the bytes of the file at `path` after a ping and waits for the acknowledgement.
    // -3 when the file cannot be opened; -1 when the port took fewer bytes than written.
    UnitStatus SendFile(const std::string& path);
    // The same exchange for a file the caller opened and checked: `size` bytes from its start,
    // read through `fd` (left open), so the bytes sent are those of the file that was checked
    // however its path changes meanwhile. -1 when the file ends before `size` bytes.
    UnitStatus SendOpenFile(int fd, std::uint64_t size);
    // Sends `length` bytes of `file` from `offset`. -1 without waiting for the unit when there
    // is no file, the offset cannot be reached, or the file ends before `length` bytes.
    UnitStatus SendFileSection(std::FILE* file, std::int64_t offset, std::int64_t length);

    // The buffer size for a list reply of a unit that holds `streamLimit` bitstreams
    // (21 bytes each), capped at kMaxListBufferBytes.
    static std::size_t ListBufferSize(std::uint32_t streamLimit);

    // --- state and hooks ---
    bool IsOpen() const { return isOpen_; }
    const std::string& PortName() const { return portName_; }  // "COMn"
    const std::string& LineSettingsText() const { return lineSettings_; }
    int PortNumber() const { return portNumber_; }
    // The device the current port maps to (through the resolver).
    std::string DevicePath() const;
    // The device the open port was opened on (the mapping may have changed since); empty while
    // the link is closed.
    const std::string& OpenDevice() const { return openDevice_; }
    // Why the last OpenPort failed; reason None after a success.
    const OpenError& LastOpenError() const { return lastOpenError_; }
    // The byte a failed list reply ended with, when the last command's status came from it
    // (which may then read like one of the tool's own codes); empty otherwise.
    const ListReplyEnd& LastListReplyEnd() const { return listReplyEnd_; }
    // True once the unit sent any byte since the port was opened: a unit that went quiet
    // "stopped answering", one that never spoke "is not answering".
    bool HasAnswered() const { return answered_; }

    void SetPortResolver(PortResolver resolver);
    void SetTraceHook(TraceHook hook) { trace_ = std::move(hook); }
    void SetProgressHook(ProgressHook hook) { progress_ = std::move(hook); }
    void SetTickSource(TickSource ticks);

private:
    UnitStatus OpenIfNeeded();
    UnitStatus SimpleCommand(UnitCommand command, std::uint32_t limitMs);
    UnitStatus QueryHex(UnitCommand command, std::size_t replySize, std::uint32_t* first,
                        std::uint32_t* second);
    // Copies up to `length` bytes from `source` to the port in blocks; `sent` gets the count.
    // -1 (or -5 when the device failed) when the port took fewer bytes than it was given.
    // Streams `size` bytes of `fd` from its start, then reads the unit's verdict on them.
    UnitStatus StreamFile(int fd, std::uint64_t size);
    UnitStatus StreamBytes(const std::function<std::ptrdiff_t(std::uint8_t*, std::size_t)>& source,
                           std::uint64_t length, std::uint64_t* sent);
    // Device I/O with tracing; a device failure closes the link and yields -1.
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n);
    std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs);
    // 0 when all bytes went out, else -1 (or -5 when the device failed).
    UnitStatus WriteAll(const std::uint8_t* buf, std::size_t n);
    UnitStatus DeviceFailed();
    void Trace(TraceDirection direction, const std::uint8_t* bytes, std::ptrdiff_t count);
    std::uint32_t Tick() const { return ticks_(); }

    // The local channel (a tty, or the one given), the network channel of the current device
    // when it names one, and the one in use.
    std::unique_ptr<SerialPort> local_;
    std::unique_ptr<SerialPort> network_;
    SerialPort* port_ = nullptr;
    PortResolver resolver_;
    TraceHook trace_;
    ProgressHook progress_;
    TickSource ticks_;
    int portNumber_ = 1;
    std::string portName_ = "COM1";
    std::string lineSettings_;
    bool isOpen_ = false;
    std::string openDevice_;
    bool answered_ = false;
    OpenError lastOpenError_;
    ListReplyEnd listReplyEnd_;
};

}  // namespace zr415::unit
