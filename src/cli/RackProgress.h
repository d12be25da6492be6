#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace zr415::cli {

// The progress of an upload to several units at once, on standard error. On a terminal it
// redraws one line per unit in place (unit, file n of m, bytes, rate, time left); otherwise it
// writes lines that start with the unit: a file started, a file sent, and where each sending
// unit stands at least every 10 seconds. Workers report from their own threads; the thread that
// waits for them calls Tick. Messages go above the redrawn lines, so nothing is overdrawn.
class RackProgress {
public:
    using Clock = std::chrono::steady_clock;
    using Writer = std::function<void(const std::string&)>;
    static constexpr auto kQuietLimit = std::chrono::seconds(10);

    // `labels`: the units' names, in order. `terminalWidth` 0: not a terminal (lines instead of
    // a redrawn block); otherwise the width the redrawn lines are cut to.
    RackProgress(std::vector<std::string> labels, std::size_t terminalWidth, Writer write);

    void FileStarted(std::size_t unit, std::size_t index, std::size_t count,
                     const std::string& name, std::uint64_t size, std::uint64_t bytesBefore,
                     std::uint64_t totalBytes, Clock::time_point now);
    void BytesSent(std::size_t unit, std::uint64_t sentOfFile);
    void FileDone(std::size_t unit, Clock::time_point now);
    // The unit's upload ended; `state` says how ("done", "failed", "stopped").
    void UnitEnded(std::size_t unit, const std::string& state);
    // A message about `unit` (each of its lines starts with the unit's name).
    void UnitMessage(std::size_t unit, const std::string& text);
    // A message about the whole batch, as it stands.
    void Message(const std::string& text);
    // Redraws the block, or writes the lines of units that have been quiet for kQuietLimit.
    void Tick(Clock::time_point now);
    // Draws the block one last time and leaves it.
    void Finish(Clock::time_point now);

    // One unit's line of the redrawn block, as it stands at `now`.
    std::string UnitLine(std::size_t unit, Clock::time_point now) const;

private:
    struct Unit {
        std::string label;
        std::string state = "waiting";
        std::string name;
        std::size_t index = 0, count = 0;
        std::uint64_t size = 0, bytesBefore = 0, totalBytes = 0, sentOfFile = 0;
        bool started = false, sending = false;
        Clock::time_point start{}, lastLine{};
    };
    std::string StatusText(const Unit& u, Clock::time_point now) const;
    void Emit(const std::string& lines);  // under the lock
    void DrawBlock(Clock::time_point now);
    std::string Prefixed(std::size_t unit, const std::string& text) const;

    mutable std::mutex mutex_;
    std::vector<Unit> units_;
    std::size_t labelWidth_ = 0;
    std::size_t width_ = 0;
    std::size_t drawn_ = 0;  // lines of the block on the terminal now
    Writer write_;
};

// Standard error's width when it is a terminal, else 0.
std::size_t StderrTerminalWidth();

}  // namespace zr415::cli
