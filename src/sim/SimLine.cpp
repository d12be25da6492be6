/*
 * Moves bytes over the pseudo-terminal master, optionally at the line rate. Receiving runs in
 * bursts. A burst starts when data arrives after the line ran empty, and the bytes allowed are
 * those the line would have carried since then, minus those already taken. WaitReadable starts the
 * burst, reports readable only once a chunk is allowed, and otherwise leaves the master out of the
 * poll until the chunk is due. Read trims each read to the same allowance, so it should follow
 * WaitReadable. Sending writes chunks at their due times, counted from the start of the send. Once
 * the stop descriptor becomes readable, stopped_ stays set.
 */
#include "SimLine.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "SimOptions.h"

namespace zr415::sim {
namespace {
using std::chrono::nanoseconds;

// Under pacing the receiver wakes for a few dozen bytes at a time, not for every byte.
constexpr std::size_t kPaceChunk = 48;
// How long a reply may wait for a client that does not read before it is given up.
constexpr int kSendStallMs = 2000;

// Time the line needs for `count` bytes, rounded down. At 11,520 bytes/s, a 48-byte chunk takes
// 4,166,666 ns.
nanoseconds ByteTime(std::uint64_t count) {
    return nanoseconds(count * 1000000000ull / kLineBytesPerSecond);
}

// Bytes the line carries in `elapsed`, rounded down; zero or negative time gives 0.
std::uint64_t BytesIn(nanoseconds elapsed) {
    if (elapsed.count() <= 0) return 0;
    return static_cast<std::uint64_t>(elapsed.count()) * kLineBytesPerSecond / 1000000000ull;
}

// Turns an absolute deadline into the relative timeout ppoll wants, clamped to 0 once it has
// passed. A null timeout blocks without limit.
int Ppoll(pollfd* fds, nfds_t n, SimClock::time_point deadline, bool forever) {
    timespec ts{};
    timespec* tsp = nullptr;
    if (!forever) {
        auto left = std::max(nanoseconds(0),
                             std::chrono::duration_cast<nanoseconds>(deadline - SimClock::now()));
        ts.tv_sec = static_cast<time_t>(left.count() / 1000000000);
        ts.tv_nsec = static_cast<long>(left.count() % 1000000000);
        tsp = &ts;
    }
    for (;;) {
        int r = ::ppoll(fds, n, tsp, nullptr);
        if (r >= 0 || errno != EINTR) return r;
    }
}
}  // namespace

SimLine::SimLine(int masterFd, int stopFd, bool pace)
    : master_(masterFd), stop_(stopFd), pace_(pace) {}

std::size_t SimLine::Pending() const {
    int n = 0;
    // A failed query or a negative count reads as nothing pending.
    if (::ioctl(master_, FIONREAD, &n) != 0 || n < 0) return 0;
    return static_cast<std::size_t>(n);
}

SimLine::Wait SimLine::WaitReadable(int timeoutMs, int extraFd) {
    const bool forever = timeoutMs < 0;
    const auto deadline = SimClock::now() + std::chrono::milliseconds(forever ? 0 : timeoutMs);
    for (;;) {
        auto now = SimClock::now();
        const bool held = pace_ && now < rxNextAllowed_;
        pollfd fds[3] = {{stop_, POLLIN, 0}, {extraFd, POLLIN, 0}, {master_, POLLIN, 0}};
        // While held, the master is left out of the poll by dropping the last entry, so pending
        // bytes cannot wake the loop, though stop and extraFd still can. A negative extraFd is
        // ignored by poll.
        nfds_t n = held ? 2 : 3;
        bool waitForever = forever;
        auto until = deadline;
        // A held wait ends when the next chunk is due, if that comes before the caller's deadline.
        if (held && (forever || rxNextAllowed_ < deadline)) {
            until = rxNextAllowed_;
            waitForever = false;
        }
        int r = Ppoll(fds, n, until, waitForever);
        // A poll error ends the wait like a stop, but without setting stopped_.
        if (r < 0) return Wait::Stop;
        // Stop is checked first, so it wins over extraFd and data arriving together.
        if (fds[0].revents & POLLIN) {
            stopped_ = true;
            return Wait::Stop;
        }
        if (extraFd >= 0 && (fds[1].revents & POLLIN)) return Wait::Extra;
        if (!held && (fds[2].revents & POLLIN)) {
            if (!pace_) return Wait::Readable;
            now = SimClock::now();
            // A new burst starts on the first data, or after a Read emptied the line, so idle time
            // between messages builds up no allowance.
            if (!rxRunning_ || rxRanEmpty_) {
                rxStart_ = now;
                rxTaken_ = 0;
                rxRunning_ = true;
                rxRanEmpty_ = false;
            }
            std::size_t want = std::min(Pending(), kPaceChunk);
            // The allowance is floored at 0 when more was taken than is due.
            std::uint64_t allowed =
                BytesIn(now - rxStart_) - std::min(BytesIn(now - rxStart_), rxTaken_);
            // Readable only when a whole chunk, of up to 48 bytes or all that is pending, is
            // allowed. For example, with 100 bytes pending at a burst's start, the allowance is 0
            // and the next try is due after ByteTime(48).
            if (want > 0 && allowed >= want) return Wait::Readable;
            // Even if no byte is reported pending, the next try waits at least one byte time, so
            // the loop does not spin.
            rxNextAllowed_ = rxStart_ + ByteTime(rxTaken_ + std::max<std::size_t>(want, 1));
            continue;
        }
        if (!held && (fds[2].revents & (POLLHUP | POLLERR))) {
            // Not expected while the simulator holds the other side; never spin on it.
            ::usleep(20000);
        }
        // The deadline is checked after each pass; a held wait that ended early goes round again.
        if (!forever && SimClock::now() >= deadline) return Wait::Timeout;
    }
}

std::size_t SimLine::Read(std::uint8_t* buf, std::size_t size) {
    if (pace_) {
        auto now = SimClock::now();
        // Recomputes the allowance from the burst that WaitReadable started, and trims the read to
        // it.
        std::uint64_t due = BytesIn(now - rxStart_);
        std::uint64_t allowed = due > rxTaken_ ? due - rxTaken_ : 0;
        size = static_cast<std::size_t>(std::min<std::uint64_t>(size, allowed));
        if (size == 0) return 0;
    }
    ssize_t n;
    do {
        n = ::read(master_, buf, size);
    } while (n < 0 && errno == EINTR);
    if (n <= 0) return 0;
    rxTaken_ += static_cast<std::uint64_t>(n);
    // An emptied line makes the next WaitReadable start a fresh burst.
    rxRanEmpty_ = Pending() == 0;
    return static_cast<std::size_t>(n);
}

bool SimLine::WaitFor(int fd, short events, int timeoutMs) {
    // With fd equal to stop_, only the stop entry is polled and the result is always false; Sleep
    // relies on this to wait on stop alone.
    pollfd fds[2] = {{stop_, POLLIN, 0}, {fd, events, 0}};
    int r = Ppoll(fds, fd == stop_ ? 1 : 2, SimClock::now() + std::chrono::milliseconds(timeoutMs),
                  false);
    if (r > 0 && (fds[0].revents & POLLIN)) {
        stopped_ = true;
        return false;
    }
    // True when `fd` reported an event before the timeout and stop did not.
    return r > 0 && fd != stop_;
}

bool SimLine::Sleep(unsigned ms) {
    if (ms == 0) return !stopped_;
    // The sleep ends early when stop arrives.
    WaitFor(stop_, POLLIN, static_cast<int>(ms));
    return !stopped_;
}

void SimLine::SendNoWait(std::span<const std::uint8_t> bytes) {
    // The write result is ignored; a partial write drops the rest.
    [[maybe_unused]] ssize_t n = ::write(master_, bytes.data(), bytes.size());
}

bool SimLine::Send(std::span<const std::uint8_t> bytes, unsigned gapMs) {
    const auto start = SimClock::now();
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (stopped_) return false;
        std::size_t upTo = bytes.size();
        // In gap mode, each byte goes out alone after its sleep, and pacing is not applied.
        if (gapMs > 0) {
            if (!Sleep(gapMs)) return false;
            upTo = sent + 1;
        } else if (pace_) {
            // A chunk goes out once the line would have carried all of it, in one write: a
            // reader that allows only 10 ms between bytes never sees a gap inside a chunk,
            // however late the simulator is scheduled.
            upTo = std::min(bytes.size(), sent + kPaceChunk);
            // Due times count from the start of the whole send. For example, the second chunk is
            // due at start + ByteTime(96), and a late wake writes it at once.
            auto due = start + ByteTime(upTo);
            if (SimClock::now() < due) {
                pollfd fds[1] = {{stop_, POLLIN, 0}};
                Ppoll(fds, 1, due, false);
                if (fds[0].revents & POLLIN) stopped_ = true;
                // Going round again re-checks stopped_ and the due time.
                continue;
            }
        }
        ssize_t n = ::write(master_, bytes.data() + sent, upTo - sent);
        if (n < 0 && errno == EINTR) continue;
        // When the terminal buffer is full, it waits up to 2 s for room. A timeout or a stop ends
        // the send with false.
        if (n < 0 && errno == EAGAIN) {
            if (!WaitFor(master_, POLLOUT, kSendStallMs)) return false;
            continue;
        }
        // A zero write or any other error ends the send.
        if (n <= 0) return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace zr415::sim
