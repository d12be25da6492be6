#pragma once

#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zr415::cli {

// Ctrl+C while several units are served at once. SIGINT is blocked in every thread and taken by
// the waiting thread in Wait, so no handler runs beside the workers. The first press asks every
// unit to stop after its current file; the second names each unit that was in the middle of a
// file, with the command that clears it, and ends the program at once (exit 130).
class RackInterrupt {
public:
    // `eraseCommands`: for each unit, the command line that clears it. `say` writes a message
    // on standard error (above any progress lines).
    RackInterrupt(std::vector<std::string> labels, std::vector<std::string> eraseCommands,
                  std::function<void(const std::string&)> say);
    // Unblocks SIGINT again; a press still pending is taken as already answered.
    ~RackInterrupt();
    RackInterrupt(const RackInterrupt&) = delete;
    RackInterrupt& operator=(const RackInterrupt&) = delete;

    // Waits up to `limit` for a press and handles it. Call only from the thread that made this
    // object, before and after the workers it starts (they inherit the blocked signal).
    void Wait(std::chrono::milliseconds limit);
    bool StopRequested() const { return presses_.load() > 0; }

    // Brackets one file's transfer on `unit`, from before its first byte to its acknowledgement.
    void Sending(std::size_t unit, const std::string& name);
    void Sent(std::size_t unit);

    // The text of the second press: one line for each unit with a file in flight.
    std::string AbortText() const;

private:
    void Press();

    std::vector<std::string> labels_, erase_, inFlight_;
    std::function<void(const std::string&)> say_;
    mutable std::mutex mutex_;
    std::atomic<int> presses_{0};
    sigset_t previousMask_{};
};

}  // namespace zr415::cli
