#include "core/unit/UnitLink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "core/io/OpenInput.h"
#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/NetworkChannel.h"
#include "core/unit/PosixSerialPort.h"

namespace zr415::unit {

namespace {

constexpr int kDefaultBaud = kUnitBaud;
constexpr std::size_t kListReadSize = 17;
constexpr std::size_t kMemoryReplySize = 17;
constexpr std::size_t kLimitReplySize = 9;
// One read of the line's time-out contract for a single byte (50 + 1 ms).
constexpr int kQuietMs = 51;
constexpr std::size_t kTransferBlock = 4096;

std::uint32_t SteadyTick() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One "%08X" conversion: leading white space, then 1 to 8 hex digits. Stops at a zero byte.
bool ScanHex(const std::uint8_t* text, std::size_t size, std::size_t* pos, std::uint32_t* value) {
    std::size_t i = *pos;
    while (i < size && text[i] != 0 && std::isspace(text[i])) ++i;
    std::uint32_t v = 0;
    int digits = 0;
    while (i < size && digits < 8) {
        int d = HexDigit(text[i]);
        if (d < 0) break;
        v = (v << 4) | static_cast<std::uint32_t>(d);
        ++digits;
        ++i;
    }
    if (digits == 0) return false;
    *pos = i;
    *value = v;
    return true;
}

}  // namespace

UnitLink::UnitLink() : UnitLink(std::make_unique<PosixSerialPort>()) {}

UnitLink::UnitLink(std::unique_ptr<SerialPort> port)
    : local_(std::move(port)),
      port_(local_.get()),
      resolver_(DefaultPortDevice),
      ticks_(SteadyTick),
      lineSettings_(FormatLineSettings(kDefaultBaud)) {}

UnitLink::~UnitLink() { ClosePort(); }

void UnitLink::SetPortResolver(PortResolver resolver) {
    resolver_ = resolver ? std::move(resolver) : PortResolver(DefaultPortDevice);
}

void UnitLink::SetTickSource(TickSource ticks) {
    ticks_ = ticks ? std::move(ticks) : TickSource(SteadyTick);
}

std::string UnitLink::DevicePath() const { return resolver_(portNumber_); }

std::size_t UnitLink::ListBufferSize(std::uint32_t streamLimit) {
    std::uint64_t size = static_cast<std::uint64_t>(streamLimit) * 21u;
    return static_cast<std::size_t>(std::min<std::uint64_t>(size, kMaxListBufferBytes));
}

// ---------------------------------------------------------------- transport

UnitStatus UnitLink::SelectPort(int port, int baud) {
    portNumber_ = port;
    portName_ = "COM" + std::to_string(port);
    lineSettings_ = FormatLineSettings(baud);
    if (isOpen_) ClosePort();
    return OpenPort();
}

UnitStatus UnitLink::OpenPort() {
    if (isOpen_) ClosePort();
    lastOpenError_ = OpenError();
    const std::string device = DevicePath();
    // The channel follows the device string at every open: a network port, or the local one.
    network_ = MakeNetworkChannel(device);
    port_ = network_ ? network_.get() : local_.get();
    if (!port_->Open(device)) {
        lastOpenError_ = port_->LastOpenError();
        return StatusPortError;
    }
    if (!port_->Configure(lineSettings_)) {
        lastOpenError_ = port_->LastOpenError();
        port_->Close();
        return StatusPortError;
    }
    isOpen_ = true;
    openDevice_ = DevicePath();
    answered_ = false;
    return StatusOk;
}

UnitStatus UnitLink::ClosePort() {
    if (isOpen_) port_->Close();
    isOpen_ = false;
    openDevice_.clear();
    return StatusOk;
}

UnitStatus UnitLink::OpenIfNeeded() {
    listReplyEnd_.reset();  // every command starts here: an older list's byte no longer applies
    return isOpen_ ? StatusOk : OpenPort();
}

UnitStatus UnitLink::DeviceFailed() {
    std::string device = DevicePath();
    // A network channel knows more: the server closed the connection, and what it said.
    const OpenError portError = port_->LastOpenError();
    ClosePort();
    if (IsNetworkFailure(portError.reason)) {
        lastOpenError_ = portError;
        return StatusPortError;
    }
    // Kept where OpenPort keeps its reasons, so callers explain a -5 the same way.
    lastOpenError_ = OpenError();
    lastOpenError_.reason = OpenFailure::HungUp;
    lastOpenError_.device = device;
    lastOpenError_.text = res::Text(res::sid::kPortHungUp, {device});
    return StatusPortError;
}

void UnitLink::Trace(TraceDirection direction, const std::uint8_t* bytes, std::ptrdiff_t count) {
    if (count > 0 && trace_)
        trace_(direction, std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(count)),
               std::chrono::steady_clock::now());
}

std::ptrdiff_t UnitLink::Read(std::uint8_t* buf, std::size_t n) {
    if (!isOpen_) return -1;
    std::ptrdiff_t k = port_->Read(buf, n);
    if (k > 0) answered_ = true;
    Trace(TraceDirection::Received, buf, k);
    return k;
}

std::ptrdiff_t UnitLink::ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) {
    if (!isOpen_) return -1;
    std::ptrdiff_t k = port_->ReadAvailable(buf, max, waitMs);
    if (k > 0) answered_ = true;
    Trace(TraceDirection::Received, buf, k);
    return k;
}

UnitStatus UnitLink::WriteAll(const std::uint8_t* buf, std::size_t n) {
    if (!isOpen_) return StatusPortError;
    std::ptrdiff_t k = port_->Write(buf, n);
    Trace(TraceDirection::Sent, buf, std::min(k, static_cast<std::ptrdiff_t>(n)));
    if (k < 0) return DeviceFailed();
    return static_cast<std::size_t>(k) == n ? StatusOk : StatusFailed;
}

UnitStatus UnitLink::DrainInput() {
    if (!isOpen_) return StatusOk;  // nothing to drain; the next open starts clean
    const std::uint32_t start = Tick();
    std::uint8_t scratch[512];
    for (;;) {
        std::ptrdiff_t k = ReadAvailable(scratch, sizeof scratch, kQuietMs);
        if (k < 0) return DeviceFailed();
        if (k == 0) return StatusOk;
        if (static_cast<std::uint32_t>(Tick() - start) > kDrainBoundMs) return StatusBadReply;
    }
}

UnitStatus UnitLink::ReadAcknowledge(std::uint32_t limitMs) {
    if (!isOpen_) return StatusPortError;
    const std::uint32_t start = Tick();
    for (;;) {
        std::uint8_t byte = 0;
        std::ptrdiff_t k = Read(&byte, 1);
        if (k < 0) return DeviceFailed();
        // Checked before the byte is looked at: a byte that came too late does not count.
        if (static_cast<std::uint32_t>(Tick() - start) > limitMs) return StatusTimeout;
        if (k == 0) continue;
        if (byte == kAckOk) return StatusOk;
        if (byte <= kLastUnitError) return byte;
        return StatusBadReply;
    }
}

UnitStatus UnitLink::SendPacket(const std::uint8_t* bytes, int length, std::uint32_t limitMs) {
    UnitStatus st = OpenIfNeeded();
    if (st != StatusOk) return st;
    if ((st = DrainInput()) != StatusOk) return st;
    if ((st = WriteAll(bytes, length > 0 ? static_cast<std::size_t>(length) : 0)) != StatusOk)
        return st;
    return ReadAcknowledge(limitMs);
}

// ---------------------------------------------------------------- commands

UnitStatus UnitLink::SimpleCommand(UnitCommand command, std::uint32_t limitMs) {
    PacketBytes p = BuildPacket(command);
    return SendPacket(p.data(), static_cast<int>(p.size()), limitMs);
}

UnitStatus UnitLink::Ping() { return SimpleCommand(UnitCommand::Ping, kCommandAckMs); }

UnitStatus UnitLink::EraseAll() {
    UnitStatus st = Ping();
    return st != StatusOk ? st : SimpleCommand(UnitCommand::EraseAll, kEraseAckMs);
}

UnitStatus UnitLink::Command05() {
    UnitStatus st = Ping();
    return st != StatusOk ? st : SimpleCommand(UnitCommand::Command05, kCommandAckMs);
}

UnitStatus UnitLink::QueryHex(UnitCommand command, std::size_t replySize, std::uint32_t* first,
                              std::uint32_t* second) {
    UnitStatus st = OpenIfNeeded();
    if (st != StatusOk) return st;
    if ((st = DrainInput()) != StatusOk) return st;
    if ((st = Ping()) != StatusOk) return st;
    PacketBytes p = BuildPacket(command);
    if ((st = WriteAll(p.data(), p.size())) != StatusOk) return st;

    std::uint8_t reply[kMemoryReplySize] = {};
    std::ptrdiff_t k = Read(reply, replySize);
    if (k < 0) return DeviceFailed();
    if (static_cast<std::size_t>(k) < replySize) return StatusTimeout;
    if ((st = ReadAcknowledge(kCommandAckMs)) != StatusOk) return st;

    std::size_t pos = 0;
    std::uint32_t a = 0, b = 0;
    if (!ScanHex(reply, replySize, &pos, &a)) return StatusFailed;
    if (second != nullptr) {
        if (pos >= replySize || reply[pos] != '/') return StatusFailed;
        ++pos;
        if (!ScanHex(reply, replySize, &pos, &b)) return StatusFailed;
        *second = b;
    }
    *first = a;
    return StatusOk;
}

UnitStatus UnitLink::QueryMemory(std::uint32_t& freeBytes, std::uint32_t& totalBytes) {
    return QueryHex(UnitCommand::QueryMemory, kMemoryReplySize, &freeBytes, &totalBytes);
}

UnitStatus UnitLink::QueryStreamLimit(std::uint32_t& streamLimit) {
    return QueryHex(UnitCommand::QueryStreamLimit, kLimitReplySize, &streamLimit, nullptr);
}

UnitStatus UnitLink::ListBitstreams(std::span<std::uint8_t> buffer, std::size_t* received) {
    if (received != nullptr) *received = 0;
    UnitStatus st = OpenIfNeeded();
    if (st != StatusOk) return st;
    if ((st = Ping()) != StatusOk) return st;
    if ((st = DrainInput()) != StatusOk) return st;
    PacketBytes p = BuildPacket(UnitCommand::ListBitstreams);
    if ((st = WriteAll(p.data(), p.size())) != StatusOk) return st;

    std::size_t total = 0, stored = 0;
    std::uint8_t last = 0;
    std::uint32_t lastProgress = Tick();
    // Bytes beyond the caller's buffer are read (so they do not linger) but not kept; such a
    // reply is a failure, and one that never ends is cut off after kDrainBoundMs.
    std::uint8_t overflow[kListReadSize];
    bool overflowed = false;
    std::uint32_t overflowStart = 0;
    for (;;) {
        std::size_t room = buffer.size() - stored;
        std::uint8_t* into = room > 0 ? buffer.data() + stored : overflow;
        std::ptrdiff_t k = Read(into, room > 0 ? std::min(room, kListReadSize) : kListReadSize);
        if (k < 0) return DeviceFailed();
        if (k > 0) {
            const std::size_t n = static_cast<std::size_t>(k);
            if (room > 0) {
                stored += n;
                if (received != nullptr) *received = stored;
            } else if (!overflowed) {
                overflowed = true;
                overflowStart = Tick();
            }
            // The end mark may be followed by stray bytes in the same read: the reply is whole
            // at its mark, and what follows is left to the next command's drain.
            bool ended = last == 0x00 && into[0] == kAckOk && total > 0;
            for (std::size_t i = 1; i < n && !ended; ++i)
                ended = into[i - 1] == 0x00 && into[i] == kAckOk;
            last = into[n - 1];
            total += n;
            lastProgress = Tick();
            if (ended) return overflowed ? StatusFailed : StatusOk;
        }
        const std::uint32_t now = Tick();
        if (static_cast<std::uint32_t>(now - lastProgress) > kListSilenceMs) {
            if (total == 0) return StatusTimeout;
            if (overflowed) return StatusFailed;
            const int code = static_cast<std::int8_t>(last);
            // The status the byte gives may equal one of the tool's own (-1, -3 ... -6), so
            // where it came from is kept for the words the user reads.
            if (code != StatusOk) listReplyEnd_ = last;
            return code <= kLastUnitError ? code : StatusBadReply;
        }
        if (overflowed && static_cast<std::uint32_t>(now - overflowStart) > kDrainBoundMs)
            return StatusFailed;
    }
}

UnitStatus UnitLink::StreamBytes(
    const std::function<std::ptrdiff_t(std::uint8_t*, std::size_t)>& source, std::uint64_t length,
    std::uint64_t* sent) {
    *sent = 0;
    std::uint8_t block[kTransferBlock];
    if (progress_) progress_(0, length);
    while (*sent < length) {
        std::size_t want =
            static_cast<std::size_t>(std::min<std::uint64_t>(length - *sent, sizeof block));
        std::ptrdiff_t got = source(block, want);
        if (got <= 0) break;  // the file ended early (or failed): stop sending
        UnitStatus st = WriteAll(block, static_cast<std::size_t>(got));
        if (st != StatusOk) return st;
        *sent += static_cast<std::uint64_t>(got);
        if (progress_) progress_(*sent, length);
    }
    return StatusOk;
}

UnitStatus UnitLink::SendFile(const std::string& path) {
    UnitStatus st = OpenIfNeeded();
    if (st != StatusOk) return st;
    if ((st = Ping()) != StatusOk) return st;
    if ((st = DrainInput()) != StatusOk) return st;

    // A FIFO or device named as a bitstream must not stall the link: regular files only.
    int openError = 0;
    int fd = io::OpenRegularFile(path, &openError);
    if (fd < 0) return StatusFileError;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return StatusFileError;
    }
    st = StreamFile(fd, static_cast<std::uint64_t>(info.st_size));
    close(fd);
    return st;
}

UnitStatus UnitLink::SendOpenFile(int fd, std::uint64_t size) {
    UnitStatus st = OpenIfNeeded();
    if (st != StatusOk) return st;
    if ((st = Ping()) != StatusOk) return st;
    if ((st = DrainInput()) != StatusOk) return st;
    return StreamFile(fd, size);
}

UnitStatus UnitLink::StreamFile(int fd, std::uint64_t size) {
    // Read by position, so the descriptor's offset (shared with its other users) is not relied on.
    std::uint64_t at = 0;
    auto source = [fd, &at](std::uint8_t* buf, std::size_t n) -> std::ptrdiff_t {
        for (;;) {
            ssize_t k = pread(fd, buf, n, static_cast<off_t>(at));
            if (k < 0 && errno == EINTR) continue;
            if (k > 0) at += static_cast<std::uint64_t>(k);
            return k;
        }
    };
    std::uint64_t sent = 0;
    const UnitStatus st = StreamBytes(source, size, &sent);
    if (st != StatusOk) return st;
    // A file that shrank or failed to read midway left the unit a truncated copy: whatever the
    // unit says about it, the upload did not succeed.
    if (sent < size) return StatusFailed;
    return ReadAcknowledge(kTransferAckMs);
}

UnitStatus UnitLink::SendFileSection(std::FILE* file, std::int64_t offset, std::int64_t length) {
    listReplyEnd_.reset();
    if (file == nullptr) return StatusFailed;
    UnitStatus st = DrainInput();
    if (st != StatusOk) return st;
    if ((st = Ping()) != StatusOk) return st;
    // A section that cannot be reached must not be replaced by whatever the file position holds.
    if (offset < 0 || fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return StatusFailed;
    auto source = [file](std::uint8_t* buf, std::size_t n) -> std::ptrdiff_t {
        return static_cast<std::ptrdiff_t>(std::fread(buf, 1, n, file));
    };
    const std::uint64_t want = length > 0 ? static_cast<std::uint64_t>(length) : 0;
    std::uint64_t sent = 0;
    if ((st = StreamBytes(source, want, &sent)) != StatusOk) return st;
    if (sent < want) return StatusFailed;
    return ReadAcknowledge(kTransferAckMs);
}

}  // namespace zr415::unit
