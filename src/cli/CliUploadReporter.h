#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

namespace zr415::cli {

// How much an upload tells about itself: -q, the default, -v.
enum class ProgressDetail { Quiet, Normal, Verbose };

// Shows an upload as it goes, from its events. Progress goes to standard error: a bar redrawn in
// place on a terminal; otherwise (a pipe, a log file) whole lines: a file started, a line at
// least every 10 s during a long file so a log never looks hung, a file done with its bytes, time
// and rate. The summary line goes to standard output whatever the detail: every upload ends
// with it.
class CliUploadReporter {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Standard error and output, in place when standard error is a terminal.
    explicit CliUploadReporter(ProgressDetail detail);
    CliUploadReporter(ProgressDetail detail, std::FILE* progress, std::FILE* summary, bool terminal,
                      Clock clock);

    // File `number` of `count` (from 1) begins: `size` bytes.
    void FileStarted(const std::string& name, std::uint64_t size, std::size_t number,
                     std::size_t count);
    void BytesSent(std::uint64_t sent, std::uint64_t total);
    void FileDone();
    // The command says why; this ends the bar and, in a log, says how far the file got.
    void FileFailed();
    // A stop was asked for: the current file finishes, no further one starts.
    void Stopping();
    void Stopped();
    // A step of the protocol, shown with -v only.
    void Step(const std::string& text);
    // "Sent 2 of 3 files (230400 bytes) in 20.1 s (11.2 KB/s)." on the summary stream.
    void Summary(std::size_t filesPlanned);

    // Seconds between two lines about one file when standard error is no terminal.
    static constexpr auto kLogInterval = std::chrono::seconds(5);

private:
    void EndBar();
    void Line(const std::string& text);
    double Seconds(std::chrono::steady_clock::time_point from) const;

    ProgressDetail detail_;
    std::FILE* progress_;
    std::FILE* summary_;
    bool terminal_;
    Clock clock_;
    bool started_ = false;
    bool barDrawn_ = false;
    std::string name_;
    std::size_t number_ = 0;
    std::size_t count_ = 0;
    std::uint64_t size_ = 0;
    std::uint64_t sent_ = 0;
    std::chrono::steady_clock::time_point uploadStart_{};
    std::chrono::steady_clock::time_point fileStart_{};
    std::chrono::steady_clock::time_point lastShown_{};
    std::size_t filesDone_ = 0;
    std::uint64_t bytesDone_ = 0;
};

}  // namespace zr415::cli
