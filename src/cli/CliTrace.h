#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace zr415::cli {

// Writes every byte that crosses the line to a text file in hex, each run of bytes on lines
// stamped with the seconds since the trace began: what a user attaches to a bug report.
class CliTrace {
public:
    CliTrace() = default;
    ~CliTrace();
    CliTrace(const CliTrace&) = delete;
    CliTrace& operator=(const CliTrace&) = delete;

    // `path` may be a regular file (created or replaced), a terminal or other character
    // device, a FIFO that a program reads, or "-" (and /dev/stderr) for standard error.
    // Nothing here blocks: a FIFO without a reader is refused at once.
    bool Open(const std::string& path, const std::string& device, std::string* error);
    bool IsOpen() const { return file_ != nullptr; }
    void Record(bool sent, std::span<const std::uint8_t> bytes,
                std::chrono::steady_clock::time_point when);
    void Note(const std::string& text);

    // True once a write to the trace failed (a full disk, a reader gone); the user has been
    // told, and the command must not end as a success.
    static bool AnyWriteFailed();

private:
    void CheckWritten();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::chrono::steady_clock::time_point start_{};
};

}  // namespace zr415::cli
