/*
 * Turns upload events into progress text. FileStarted resets the per-file state and BytesSent
 * updates it, drawing either a bar rewritten in place on a terminal or throttled whole lines in a
 * log. FileDone, FileFailed, Stopping, Stopped, Step and Summary first clear any bar, so their own
 * text starts on a clean line. Totals for the summary build up across files, and the clock is
 * passed in so the throttling can be driven from outside.
 */
#include "CliUploadReporter.h"

#include <unistd.h>

#include "CliPlural.h"
#include "CliProgressBar.h"
#include "core/text/FigureText.h"
#include "core/uploadlist/TransferProgress.h"

namespace zr415::cli {
namespace {
// A terminal bar is redrawn at most ten times a second, but the update carrying a file's last byte
// always draws.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr const char* kPrefix = "zr415 upload: ";

// " (11.3 KB/s)", or nothing when the time was too short to measure a rate.
std::string RateNote(std::uint64_t bytes, double seconds) {
    // A progress of `bytes` out of `bytes` serves only to borrow RateText's wording; its other
    // parts are not used.
    const std::string rate = uploadlist::TransferProgress{bytes, bytes, seconds}.RateText();
    return rate.empty() ? std::string() : " (" + rate + ")";
}

}  // namespace

// The terminal test looks at standard error because that is where progress goes; the kind of the
// summary stream does not matter.
CliUploadReporter::CliUploadReporter(ProgressDetail detail)
    : CliUploadReporter(detail, stderr, stdout, ::isatty(STDERR_FILENO) == 1,
                        [] { return std::chrono::steady_clock::now(); }) {}

CliUploadReporter::CliUploadReporter(ProgressDetail detail, std::FILE* progress, std::FILE* summary,
                                     bool terminal, Clock clock)
    : detail_(detail),
      progress_(progress),
      summary_(summary),
      terminal_(terminal),
      clock_(std::move(clock)) {}

void CliUploadReporter::FileStarted(const std::string& name, std::uint64_t size, std::size_t number,
                                    std::size_t count) {
    const auto now = clock_();
    // The upload's clock starts at the first file only, so the time in Summary spans every file.
    if (!started_) uploadStart_ = now;
    started_ = true;
    name_ = name;
    size_ = size;
    sent_ = 0;
    number_ = number;
    count_ = count;
    fileStart_ = now;
    // Counting from the file's start means a log's first progress line comes one kLogInterval
    // after its "sending" line.
    lastShown_ = now;
    if (!terminal_)
        Line("sending " + name + " (" + Counted(size, "byte") + "), file " +
             std::to_string(number) + " of " + std::to_string(count));
}

void CliUploadReporter::BytesSent(std::uint64_t sent, std::uint64_t total) {
    sent_ = sent;
    size_ = total;
    // The counts are kept even when quiet, because FileDone adds size_ to the summary total.
    if (detail_ == ProgressDetail::Quiet) return;
    const auto now = clock_();
    const double elapsed = Seconds(fileStart_);
    if (terminal_) {
        // A redraw within 100 ms of the last is skipped, except for a file's first draw and its
        // final byte, so the bar never stops short of 100%.
        if (sent < total && barDrawn_ && now - lastShown_ < kRedrawInterval) return;
        lastShown_ = now;
        // "\r" returns to the start of the line and ESC[K clears the rest of it, so a shorter line
        // leaves no old characters behind.
        std::fprintf(progress_, "\r\033[K%s", ProgressLine(name_, sent, total, elapsed).c_str());
        std::fflush(progress_);
        barDrawn_ = true;
        return;
    }
    // The last byte of a long file gets its line at once: the unit's acknowledgement may take
    // seconds more, and the log must not fall silent for them on top of the interval.
    const bool lastOfLong = sent == total && now - fileStart_ >= kLogInterval;
    if (now - lastShown_ < kLogInterval && !lastOfLong) return;
    lastShown_ = now;
    const uploadlist::TransferProgress p{sent, total, elapsed};
    // A zero total counts as complete (100%) instead of dividing by zero; for example, 512 of 2048
    // bytes gives 25.
    const unsigned percent = total ? static_cast<unsigned>(sent * 100 / total) : 100;
    std::string text = name_ + ": " + std::to_string(percent) + "% " + p.BytesText();
    if (const std::string rate = p.RateText(); !rate.empty()) text += ", " + rate;
    Line(text + ", " + p.TimeLeftText());
}

void CliUploadReporter::FileDone() {
    EndBar();
    ++filesDone_;
    // This adds the total that BytesSent reported last, which replaces the size given to
    // FileStarted.
    bytesDone_ += size_;
    const double seconds = Seconds(fileStart_);
    if (!terminal_)
        Line("sent " + name_ + ": " + Counted(size_, "byte") + " in " +
             text::FormatSeconds(seconds) + RateNote(size_, seconds));
}

void CliUploadReporter::FileFailed() {
    EndBar();
    if (!terminal_)
        Line(name_ + " not sent whole: " + std::to_string(sent_) + " of " + Counted(size_, "byte") +
             " went out");
}

void CliUploadReporter::Stopping() { EndBar(); }

void CliUploadReporter::Stopped() { EndBar(); }

void CliUploadReporter::Step(const std::string& text) {
    if (detail_ != ProgressDetail::Verbose) return;
    EndBar();
    std::fprintf(progress_, "%s%s\n", kPrefix, text.c_str());
    std::fflush(progress_);
}

void CliUploadReporter::Summary(std::size_t filesPlanned) {
    EndBar();
    // When no file has started, uploadStart_ was never set, so the time is reported as zero.
    const double seconds = started_ ? Seconds(uploadStart_) : 0.0;
    // With 2 of 3 planned files done this reads "2 of 3 files"; when all are done it reads just "3
    // files".
    const std::string files = filesDone_ == filesPlanned ? Counted(filesDone_, "file")
                                                         : std::to_string(filesDone_) + " of " +
                                                               Counted(filesPlanned, "file");
    std::fprintf(summary_, "Sent %s (%s) in %s%s.\n", files.c_str(),
                 Counted(bytesDone_, "byte").c_str(), text::FormatSeconds(seconds).c_str(),
                 RateNote(bytesDone_, seconds).c_str());
    std::fflush(summary_);
}

// The line is cleared only when a bar is drawn, so a piped log never gets stray escape sequences.
void CliUploadReporter::EndBar() {
    if (barDrawn_) {
        std::fputs("\r\033[K", progress_);
        std::fflush(progress_);
    }
    barDrawn_ = false;
}

void CliUploadReporter::Line(const std::string& text) {
    if (detail_ == ProgressDetail::Quiet) return;
    std::fprintf(progress_, "%s%s\n", kPrefix, text.c_str());
    std::fflush(progress_);
}

double CliUploadReporter::Seconds(std::chrono::steady_clock::time_point from) const {
    return std::chrono::duration<double>(clock_() - from).count();
}

}  // namespace zr415::cli
