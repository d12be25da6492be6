#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace zr415::sim {

using SimClock = std::chrono::steady_clock;

// Byte traffic on the pseudo-terminal's master side, optionally held to the line rate of a
// real serial port in both directions. Every wait also watches the stop descriptor.
class SimLine {
public:
    SimLine(int masterFd, int stopFd, bool pace);

    enum class Wait { Readable, Timeout, Stop, Extra };
    // Waits at most `timeoutMs` (negative: no limit) until bytes may be read; `extraFd` (may be
    // -1) is watched too. Under pacing, "readable" comes only when the line rate allows it.
    Wait WaitReadable(int timeoutMs, int extraFd);
    // Reads what is allowed now; 0 when nothing.
    std::size_t Read(std::uint8_t* buf, std::size_t size);
    // Bytes waiting on the line, not yet read.
    std::size_t Pending() const;

    // Sends bytes, paced when asked, with `gapMs` before each byte. False when stopped or when
    // nobody takes the bytes for a long time.
    bool Send(std::span<const std::uint8_t> bytes, unsigned gapMs = 0);
    // Sends without waiting; bytes that do not fit are dropped (for a line that never goes quiet).
    void SendNoWait(std::span<const std::uint8_t> bytes);
    // Sleeps, unless stopped (then false).
    bool Sleep(unsigned ms);
    bool Stopped() const { return stopped_; }

private:
    bool WaitFor(int fd, short events, int timeoutMs);
    int master_;
    int stop_;
    bool pace_;
    bool stopped_ = false;
    // Receive pacing: bytes taken since rxStart_; restarted after the line ran empty.
    SimClock::time_point rxStart_{};
    std::uint64_t rxTaken_ = 0;
    bool rxRunning_ = false;
    bool rxRanEmpty_ = true;
    SimClock::time_point rxNextAllowed_{};
};

}  // namespace zr415::sim
