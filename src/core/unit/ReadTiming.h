#pragma once

#include <time.h>

#include <cstddef>

namespace zr415::unit {

inline constexpr long long kNsPerMs = 1000000;

// The monotonic clock in nanoseconds, which the byte channels time their waits by.
inline long long MonotonicNs() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// When a blocking read of `n` bytes gives up, the same on every byte channel: 50 ms plus 1 ms a
// byte in all, and 10 ms after the last byte once one has come (the unit sends a reply back to
// back, so a gap that long ends it).
class ReadTiming {
public:
    ReadTiming(std::size_t n, long long startNs)
        : total_(startNs + (50 + static_cast<long long>(n)) * kNsPerMs) {}

    void ByteArrived(long long nowNs) {
        lastByte_ = nowNs;
        anyByte_ = true;
    }
    long long Deadline() const {
        const long long gapEnd = lastByte_ + 10 * kNsPerMs;
        return anyByte_ && gapEnd < total_ ? gapEnd : total_;
    }

private:
    long long total_;
    long long lastByte_ = 0;
    bool anyByte_ = false;
};

}  // namespace zr415::unit
