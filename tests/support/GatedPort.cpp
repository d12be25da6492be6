/*
 * Each read, write or drain first asks the gate under the mutex. When the gate says hold, the
 * calling thread blocks on the condition variable until Release() clears the flag or the safety
 * time runs out. The call then goes on to the inner port.
 */
#include "GatedPort.h"

namespace zr415::test {

GatedPort::GatedPort(std::unique_ptr<unit::SerialPort> inner, Gate gate)
    : inner_(std::move(inner)), gate_(std::move(gate)) {}

bool GatedPort::Held() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return held_;
}

void GatedPort::Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    released_.notify_all();
}

bool GatedPort::TimedOut() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return timedOut_;
}

void GatedPort::MaybeHold(Call call, std::size_t bytes) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!gate_ || !gate_(call, bytes)) return;
    held_ = true;
    // wait_for returns false only when the time ran out with the flag still set; the hold then
    // ends by itself and records the timeout for TimedOut().
    if (!released_.wait_for(lock, safety_, [this] { return !held_; })) {
        timedOut_ = true;
        held_ = false;
    }
}

std::ptrdiff_t GatedPort::Read(std::uint8_t* buf, std::size_t n) {
    MaybeHold(Call::Read, n);
    return inner_->Read(buf, n);
}

std::ptrdiff_t GatedPort::ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) {
    MaybeHold(Call::Read, max);
    return inner_->ReadAvailable(buf, max, waitMs);
}

std::ptrdiff_t GatedPort::Write(const std::uint8_t* buf, std::size_t n) {
    MaybeHold(Call::Write, n);
    return inner_->Write(buf, n);
}

}  // namespace zr415::test
