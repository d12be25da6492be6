#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "core/unit/SerialPort.h"

namespace zr415::test {

// Passes every call on to another port, but can hold the calling thread (the link's) at a
// chosen read or write until the test releases it: the unit "holds its answer" for exactly as
// long as the test needs to watch something, instead of for a number of milliseconds.
class GatedPort : public unit::SerialPort {
public:
    enum class Call { Read, Write };
    // Asked before each read and write, on the calling thread, with the bytes asked for or
    // given; true holds the call until Release(). It runs under the port's lock, so it must
    // not call the port.
    using Gate = std::function<bool(Call call, std::size_t bytes)>;

    GatedPort(std::unique_ptr<unit::SerialPort> inner, Gate gate);

    // True while a call is held.
    bool Held() const;
    // Lets the held call (and the ones after it) go on.
    void Release();
    // True when a hold ended on its own after `safety` (see SetSafety) with no Release():
    // the test waited for something that never came.
    bool TimedOut() const;
    // How long a hold lasts at most, so a test that never releases fails instead of hanging.
    void SetSafety(std::chrono::milliseconds safety) { safety_ = safety; }

    bool Open(const std::string& device) override { return inner_->Open(device); }
    bool Configure(const std::string& settings) override { return inner_->Configure(settings); }
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override;
    std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) override;
    std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) override;
    void Close() override { inner_->Close(); }
    bool IsOpen() const override { return inner_->IsOpen(); }
    const unit::OpenError& LastOpenError() const override { return inner_->LastOpenError(); }

private:
    void MaybeHold(Call call, std::size_t bytes);

    std::unique_ptr<unit::SerialPort> inner_;
    Gate gate_;
    std::chrono::milliseconds safety_{30000};
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    bool timedOut_ = false;
};

}  // namespace zr415::test
