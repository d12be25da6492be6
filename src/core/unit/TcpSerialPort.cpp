/*
 * Carries serial bytes over a TCP connection with a deadline on every step. Open parses the name,
 * and Connect resolves and connects within one bound; after that Pump is the one place that reads
 * the socket: it decodes each received block through the virtual Decode, queues line data in
 * inbox_, keeps the data seen before the first write as a greeting and sends any reply the decoder
 * produced. Read, ReadAvailable, StaysOpen and the pacing in Write all wait through Pump. A server
 * that goes away is recorded once by ClosedByServer, after which every call fails until Close.
 */
#include "core/unit/TcpSerialPort.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"
#include "core/unit/ReadTiming.h"

namespace zr415::unit {

namespace {

constexpr long long kMs = kNsPerMs;
// Line data goes out in pieces of this size, so pacing never holds back more than a few
// tens of milliseconds of it.
constexpr std::size_t kWriteChunk = 512;
// What the server said before we sent anything is kept up to this size, for the failure text.
constexpr std::size_t kMaxGreeting = 512;
// Longer server lines are cut to this many characters followed by "...".
constexpr std::size_t kMaxServerLine = 160;

// A deadline already past gives a zero timeout, so ppoll checks once and returns instead of
// failing on a negative time.
struct timespec ToTimespec(long long ns) {
    if (ns < 0) ns = 0;
    return {static_cast<time_t>(ns / 1000000000LL), static_cast<long>(ns % 1000000000LL)};
}

// Sending time of `bytes` at kLineBytesPerSecond, in nanoseconds; multiplied before dividing so
// small counts do not round to zero.
long long LineNs(std::size_t bytes) {
    return static_cast<long long>(bytes) * 1000000000LL / kLineBytesPerSecond;
}

// The line of text a server sent last before closing ("Port already in use\r\n"), or "" when
// it sent none. Servers end such a line with CR LF; whatever came before it on the connection
// (Telnet negotiation meant for another kind of client, the unit's bytes) is left out.
std::string ServerLineOf(const std::string& greeting) {
    std::size_t end = greeting.size();
    while (end > 0 && (greeting[end - 1] == '\r' || greeting[end - 1] == '\n')) --end;
    // A greeting whose last byte is not CR or LF has no closing line.
    if (end == greeting.size()) return {};  // not ended by a line break
    std::size_t begin = end;
    // Walks back over printable ASCII only: "\x01Port already in use\r\n" gives "Port already in
    // use", and "a\r\nPort busy\r\n" gives "Port busy" because the first LF stops the walk.
    while (begin > 0) {
        const auto u = static_cast<unsigned char>(greeting[begin - 1]);
        if (u < 0x20 || u > 0x7E) break;
        --begin;
    }
    std::string line = greeting.substr(begin, end - begin);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // A few stray printable bytes are no message.
    if (line.size() < 4) return {};
    // A 200-character line keeps its first 160 and gains "...".
    if (line.size() > kMaxServerLine) line = line.substr(0, kMaxServerLine) + "...";
    return line;
}

// Resolves `host` before `deadline`: at once for an address, else on a thread of its own, so a
// name server that does not answer cannot hold the open past its bound (a lookup that is given
// up finishes on its own and frees what it found). getaddrinfo's result, or EAI_INPROGRESS when
// the deadline passed first.
int Resolve(const std::string& host, const std::string& service, const struct addrinfo& hints,
            long long deadlineNs, struct addrinfo** list) {
    // A literal address needs no name server; EAI_NONAME here means the host is a name, and any
    // other result, success or error, is final.
    struct addrinfo numeric = hints;
    numeric.ai_flags |= AI_NUMERICHOST;
    const int rc = getaddrinfo(host.c_str(), service.c_str(), &numeric, list);
    if (rc != EAI_NONAME) return rc;
    // Shared with the detached thread, so it outlives this call when the wait is given up.
    struct Lookup {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        bool abandoned = false;
        int result = EAI_INPROGRESS;
        struct addrinfo* list = nullptr;
    };
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service, hints] {
        struct addrinfo* found = nullptr;
        const int result = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        // Under the mutex, either the waiter still takes the result or it has given up and the
        // thread frees the list itself, so the list is freed exactly once.
        if (lookup->abandoned) {
            if (result == 0) freeaddrinfo(found);
        } else {
            lookup->result = result;
            lookup->list = found;
        }
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The monotonic deadline becomes a steady_clock time through the time left; a deadline already
    // past waits not at all.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::nanoseconds(std::max(0LL, deadlineNs - MonotonicNs()));
    lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; });
    // abandoned is set while the mutex is still held, so the thread, storing under the same mutex,
    // is sure to see it.
    if (!lookup->finished) {
        lookup->abandoned = true;
        return EAI_INPROGRESS;
    }
    *list = lookup->list;
    return lookup->result;
}

}  // namespace

TcpSerialPort::TcpSerialPort() = default;

TcpSerialPort::~TcpSerialPort() { Close(); }

// All timing here goes through the monotonic clock, so wall-clock changes do not move deadlines.
long long TcpSerialPort::NowNs() { return MonotonicNs(); }

// Returns false so callers can end with `return Fail(...)`.
bool TcpSerialPort::Fail(OpenFailure reason, const std::string& text) {
    error_.reason = reason;
    error_.device = device_;
    error_.text = text;
    return false;
}

// error_ is reset first so no field of an earlier failure survives; closed_ then makes SendRaw,
// Pump and Write fail until Close.
void TcpSerialPort::ClosedByServer() {
    closed_ = true;
    error_ = OpenError();
    error_.serverLine = ServerLineOf(greeting_);
    Fail(OpenFailure::ServerClosed,
         error_.serverLine.empty()
             ? res::Text(res::sid::kNetServerClosed, {device_})
             : res::Text(res::sid::kNetServerClosedSaying, {device_, error_.serverLine}));
}

bool TcpSerialPort::Connect(const NetworkDevice& address) {
    // One deadline covers name resolution and every address tried.
    const long long deadline = NowNs() + connectBoundMs_ * kMs;
    struct addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    struct addrinfo* list = nullptr;
    const std::string service = std::to_string(address.port);
    const int rc = Resolve(address.host, service, hints, deadline, &list);
    // Seconds are rounded up for the message: 2500 ms reads as 3.
    if (rc == EAI_INPROGRESS)
        return Fail(OpenFailure::NoAnswer,
                    res::Text(res::sid::kNetNameTimedOut,
                              {address.host, std::to_string((connectBoundMs_ + 999) / 1000)}));
    if (rc != 0 || list == nullptr) {
        const std::string cause = rc == EAI_SYSTEM ? std::strerror(errno) : gai_strerror(rc);
        return Fail(OpenFailure::NoAddress,
                    res::Text(res::sid::kNetNameUnresolved, {address.host, cause}));
    }
    int lastError = ETIMEDOUT;
    for (struct addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        // Addresses are tried in getaddrinfo's order until one connects; the last failure decides
        // the reason reported.
        if (NowNs() >= deadline) {
            lastError = ETIMEDOUT;
            break;
        }
        // Non-blocking so ppoll can bound the connect; the socket stays non-blocking, which
        // SendRaw and Pump handle through EAGAIN.
        int fd = socket(ai->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        int err = 0;
        if (connect(fd, ai->ai_addr, ai->ai_addrlen) != 0) {
            err = errno;
            // ppoll reports writability once the connect finishes either way, and SO_ERROR then
            // gives its outcome, 0 for success; a timeout or a failed ppoll leaves ETIMEDOUT.
            if (err == EINPROGRESS) {
                err = ETIMEDOUT;
                for (;;) {
                    struct pollfd p = {fd, POLLOUT, 0};
                    struct timespec ts = ToTimespec(deadline - NowNs());
                    const int r = ppoll(&p, 1, &ts, nullptr);
                    if (r < 0 && errno == EINTR) continue;
                    if (r > 0) {
                        socklen_t len = sizeof err;
                        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
                    }
                    break;
                }
            }
        }
        if (err == 0) {
            // Small packets (a command, an acknowledgement) must not wait for more data.
            int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            fd_ = fd;
            freeaddrinfo(list);
            return true;
        }
        close(fd);
        lastError = err;
    }
    freeaddrinfo(list);
    switch (lastError) {
        case ECONNREFUSED:
            return Fail(OpenFailure::Refused, res::Text(res::sid::kNetNothingListens, {device_}));
        case ENETUNREACH:
        case EHOSTUNREACH:
        case ENETDOWN:
        case EHOSTDOWN:
            return Fail(OpenFailure::Unreachable, res::Text(res::sid::kNetNoRoute, {address.host}));
        case ETIMEDOUT:
            return Fail(OpenFailure::NoAnswer,
                        res::Text(res::sid::kNetNoAnswerWithin,
                                  {device_, std::to_string((connectBoundMs_ + 999) / 1000)}));
        default:
            return Fail(OpenFailure::Other, res::Text(res::sid::kNetCannotConnectWhy,
                                                      {device_, std::strerror(lastError)}));
    }
}

bool TcpSerialPort::Open(const std::string& device) {
    // Closes first so a reopen starts with no socket, inbox or greeting from before.
    Close();
    error_ = OpenError();
    device_ = device;
    error_.device = device;
    NetworkDevice address;
    std::string why;
    if (!ParseNetworkDevice(device, &address, &why))
        return Fail(OpenFailure::BadAddress, res::Text(res::sid::kNetNotPortName, {device, why}));
    if (!Connect(address)) return false;
    // Zero marks the line idle; WaitForLine lifts it to the present.
    lineFreeNs_ = 0;
    return true;
}

// A raw TCP port has no line to set: the string is only checked, and the port must be open.
bool TcpSerialPort::Configure(const std::string& lineSettings) {
    LineSettings ls;
    if (!ParseLineSettings(lineSettings, &ls))
        return Fail(OpenFailure::BadSettings,
                    res::Text(res::sid::kPortBadLineSettings, {lineSettings}));
    return fd_ >= 0 ? true : Fail(OpenFailure::Other, res::Text(res::sid::kPortNotOpen));
}

// No protocol here: every byte is line data and there are never replies.
void TcpSerialPort::Decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>* data,
                           std::vector<std::uint8_t>*) {
    data->insert(data->end(), wire.begin(), wire.end());
}

void TcpSerialPort::Encode(std::span<const std::uint8_t> data, std::vector<std::uint8_t>* wire) {
    wire->insert(wire->end(), data.begin(), data.end());
}

// False with closed_ still false means the deadline passed while the socket took no more, so
// callers can tell a stall from a server that went away; a port not open gives false with no
// reason set.
bool TcpSerialPort::SendRaw(const std::vector<std::uint8_t>& wire, long long deadlineNs) {
    if (fd_ < 0 || closed_) return false;
    std::size_t off = 0;
    while (off < wire.size()) {
        // MSG_NOSIGNAL turns a closed connection into an EPIPE error instead of a SIGPIPE.
        const ssize_t k = send(fd_, wire.data() + off, wire.size() - off, MSG_NOSIGNAL);
        if (k > 0) {
            off += static_cast<std::size_t>(k);
            continue;
        }
        if (k < 0 && errno == EINTR) continue;
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const long long left = deadlineNs - NowNs();
            if (left <= 0) return false;
            struct pollfd p = {fd_, POLLOUT, 0};
            struct timespec ts = ToTimespec(left);
            const int r = ppoll(&p, 1, &ts, nullptr);
            if (r > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
                ClosedByServer();
                return false;
            }
            continue;
        }
        ClosedByServer();  // EPIPE, ECONNRESET: the server is gone
        return false;
    }
    return true;
}

// Reads at most one block: 1 after one recv, which may yield no line data when it held only
// negotiation, 0 when the deadline passed, -1 when the connection is closed.
int TcpSerialPort::Pump(long long deadlineNs) {
    if (fd_ < 0 || closed_) return -1;
    for (;;) {
        // POLLRDHUP wakes the wait when the server shuts its side, and the recv below then returns
        // 0.
        struct pollfd p = {fd_, POLLIN | POLLRDHUP, 0};
        struct timespec ts = ToTimespec(deadlineNs - NowNs());
        const int r = ppoll(&p, 1, &ts, nullptr);
        if (r < 0 && errno == EINTR) {
            if (NowNs() >= deadlineNs) return 0;
            continue;
        }
        if (r < 0 || (r > 0 && (p.revents & POLLNVAL))) {
            ClosedByServer();
            return -1;
        }
        if (r == 0) return 0;
        std::uint8_t buf[4096];
        const ssize_t k = recv(fd_, buf, sizeof buf, 0);
        if (k > 0) {
            std::vector<std::uint8_t> data, reply;
            Decode(std::span<const std::uint8_t>(buf, static_cast<std::size_t>(k)), &data, &reply);
            inbox_.insert(inbox_.end(), data.begin(), data.end());
            // Only data decoded before the first Write joins the greeting, so the unit's own bytes
            // do not crowd out what the server said.
            if (!wrote_ && greeting_.size() < kMaxGreeting)
                greeting_.append(data.begin(),
                                 data.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                    data.size(), kMaxGreeting - greeting_.size())));
            // A reply that only stalls is dropped; only a connection found closed ends the pump.
            if (!reply.empty() && !SendRaw(reply, NowNs() + kWriteStallMs * kMs) && closed_)
                return -1;
            return 1;
        }
        if (k < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            if (NowNs() >= deadlineNs) return 0;
            continue;
        }
        ClosedByServer();  // end of stream or a reset
        return -1;
    }
}

std::size_t TcpSerialPort::TakeData(std::uint8_t* buf, std::size_t n) {
    const std::size_t k = std::min(n, inbox_.size());
    std::copy_n(inbox_.begin(), k, buf);
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(k));
    return k;
}

std::ptrdiff_t TcpSerialPort::Read(std::uint8_t* buf, std::size_t n) {
    if (fd_ < 0) return -1;
    if (n == 0) return 0;
    // With n = 8 started at t, the read ends by t + 58 ms, and once a byte is taken at t + 5 ms,
    // by t + 15 ms unless more comes; bytes pumped earlier count as arriving when taken.
    ReadTiming timing(n, NowNs());
    std::size_t got = 0;
    while (got < n) {
        if (!inbox_.empty()) {
            got += TakeData(buf + got, n - got);
            timing.ByteArrived(NowNs());
            continue;
        }
        const long long deadline = timing.Deadline();
        if (NowNs() >= deadline) break;
        // A closed connection returns -1 even when some bytes were already copied into buf.
        if (Pump(deadline) < 0) return -1;
    }
    return static_cast<std::ptrdiff_t>(got);
}

std::ptrdiff_t TcpSerialPort::ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) {
    if (fd_ < 0) return -1;
    if (max == 0) return 0;
    // A waitMs of 0 still lets Pump check once, so bytes already waiting on the socket are
    // returned.
    const long long deadline = NowNs() + static_cast<long long>(waitMs) * kMs;
    while (inbox_.empty()) {
        const int r = Pump(deadline);
        if (r < 0) return -1;
        if (r == 0) return 0;
    }
    return static_cast<std::ptrdiff_t>(TakeData(buf, max));
}

// lineFreeNs_ is when the server's line should have sent everything passed to it. A chunk goes
// ahead when the backlog after it stays within kMaxAheadMs; otherwise Pump runs for the excess,
// keeping incoming data and noticing a closed server, then it computes again. A chunk that would
// leave the line busy 30 ms past the bound waits up to 30 ms.
bool TcpSerialPort::WaitForLine(std::size_t count) {
    for (;;) {
        const long long now = NowNs();
        // An idle line is brought up to now so idle time is not credited as spare.
        if (lineFreeNs_ < now) lineFreeNs_ = now;
        const long long aheadAfter = lineFreeNs_ - now + LineNs(count);
        if (aheadAfter <= kMaxAheadMs * kMs) return true;
        // Watching the connection meanwhile reports a server that went away at once.
        if (Pump(now + aheadAfter - kMaxAheadMs * kMs) < 0) return false;
    }
}

std::ptrdiff_t TcpSerialPort::Write(const std::uint8_t* buf, std::size_t n) {
    if (fd_ < 0 || closed_) return -1;
    wrote_ = true;
    std::size_t done = 0;
    std::vector<std::uint8_t> wire;
    while (done < n) {
        // 1300 bytes go out as 512, 512 and 276.
        const std::size_t chunk = std::min(n - done, kWriteChunk);
        if (!WaitForLine(chunk)) return -1;
        wire.clear();
        Encode(std::span<const std::uint8_t>(buf + done, chunk), &wire);
        // On a stall the count returned covers whole chunks only; a chunk only partly accepted is
        // not counted.
        if (!SendRaw(wire, NowNs() + kWriteStallMs * kMs)) {
            if (closed_) return -1;
            break;  // the server stopped taking bytes
        }
        // The line's busy time grows by this chunk's sending time, counted from now if it had
        // drained.
        lineFreeNs_ = std::max(lineFreeNs_, NowNs()) + LineNs(chunk);
        done += chunk;
    }
    return static_cast<std::ptrdiff_t>(done);
}

// True when the connection is still open after `ms` ms; data received meanwhile stays in inbox_
// for the next read.
bool TcpSerialPort::StaysOpen(int ms) {
    if (fd_ < 0) return false;
    const long long deadline = NowNs() + static_cast<long long>(ms) * kMs;
    int r;
    while ((r = Pump(deadline)) > 0) {
    }
    return r == 0;
}

// error_ is kept, so LastOpenError still reads after a failed open closes the port; lineFreeNs_ is
// reset by Open.
void TcpSerialPort::Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    closed_ = false;
    inbox_.clear();
    greeting_.clear();
    wrote_ = false;
}

}  // namespace zr415::unit
