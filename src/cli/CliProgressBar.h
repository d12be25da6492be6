#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace zr415::cli {

// One progress line: name, bar, percentage, bytes, rate and time left.
std::string ProgressLine(const std::string& name, std::uint64_t sent, std::uint64_t total,
                         double elapsedSeconds);

// Redraws the progress line on standard error when it is a terminal, at most ten times a
// second; does nothing otherwise, so scripts get clean output.
class CliProgressBar {
public:
    CliProgressBar();
    void Start(const std::string& name);
    void Update(std::uint64_t sent, std::uint64_t total);
    void Finish();

private:
    bool enabled_ = false;
    bool drawn_ = false;
    std::string name_;
    std::chrono::steady_clock::time_point start_{};
    std::chrono::steady_clock::time_point lastDraw_{};
};

}  // namespace zr415::cli
