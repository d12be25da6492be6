// The upload's progress as a terminal and as a log see it, driven by events on a fake clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CliUploadReporter.h"

namespace zr415::cli {
namespace {
using ::testing::HasSubstr;
using ::testing::Not;
using Clock = std::chrono::steady_clock;

// A reporter writing to two memory streams, on a clock the test moves.
struct Capture {
    char* errBuf = nullptr;
    std::size_t errSize = 0;
    char* outBuf = nullptr;
    std::size_t outSize = 0;
    std::FILE* err = open_memstream(&errBuf, &errSize);
    std::FILE* out = open_memstream(&outBuf, &outSize);
    Clock::time_point now{};
    CliUploadReporter reporter;

    Capture(ProgressDetail detail, bool terminal)
        : reporter(detail, err, out, terminal, [this] { return now; }) {}
    ~Capture() {
        std::fclose(err);
        std::fclose(out);
        std::free(errBuf);
        std::free(outBuf);
    }
    void Advance(double seconds) {
        now += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    }
    std::string Err() {
        std::fflush(err);
        return std::string(errBuf, errSize);
    }
    std::string Out() {
        std::fflush(out);
        return std::string(outBuf, outSize);
    }
    // One file of `size` bytes sent at 11520 bytes a second, reported every tenth of a second.
    void SendFile(const std::string& name, std::uint64_t size, std::size_t number,
                  std::size_t count) {
        reporter.FileStarted(name, size, number, count);
        for (std::uint64_t sent = 1152; sent < size; sent += 1152) {
            Advance(0.1);
            reporter.BytesSent(sent, size);
        }
        Advance(0.1);
        reporter.BytesSent(size, size);
        reporter.FileDone();
    }
};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Through a pipe or into a log: whole lines, never a carriage return, and during a long file a
// line at least every 10 s.
TEST(CliUploadReporter, LogGetsLinesDuringALongFile) {
    Capture c(ProgressDetail::Normal, false);
    c.SendFile("D3_2L448___K_1k_.bin", 11520 * 30, 1, 2);  // 30 s at the line rate
    const std::string err = c.Err();
    EXPECT_THAT(err, HasSubstr("zr415 upload: sending D3_2L448___K_1k_.bin (345600 bytes), "
                               "file 1 of 2\n"));
    EXPECT_THAT(err, HasSubstr("zr415 upload: sent D3_2L448___K_1k_.bin: 345600 bytes in 30.0 s "
                               "(11.2 KB/s)\n"));
    EXPECT_THAT(err, Not(HasSubstr("\r")));
    // 30 s of sending, one progress line every 5 s at most: never 10 s without a line.
    EXPECT_GE(Count(err, "D3_2L448___K_1k_.bin: "), 6u) << err;
    EXPECT_THAT(err,
                HasSubstr("D3_2L448___K_1k_.bin: 16% 56.2 KB of 337.5 KB, 11.2 KB/s, 0:25 left"));
}

// The last byte of a long file is logged at once, so the wait for the unit's acknowledgement
// does not add to the interval; a short file gets no progress lines at all.
TEST(CliUploadReporter, LogMarksTheLastByteOfALongFile) {
    Capture c(ProgressDetail::Normal, false);
    c.SendFile("D3_2L448___K_1k_.bin", 11520 * 7, 1, 2);  // 7 s: a line at 5 s and at the end
    c.SendFile("DP2_0__96__Z____.bin", 11520 * 4, 2, 2);  // 4 s: started and sent only
    const std::string err = c.Err();
    EXPECT_THAT(err,
                HasSubstr("D3_2L448___K_1k_.bin: 71% 56.2 KB of 78.8 KB, 11.2 KB/s, 0:02 left\n"));
    EXPECT_THAT(err,
                HasSubstr("D3_2L448___K_1k_.bin: 100% 78.8 KB of 78.8 KB, 11.2 KB/s, waiting for "
                          "the unit\nzr415 upload: sent D3_2L448___K_1k_.bin"));
    EXPECT_EQ(Count(err, "% "), 2u) << err;  // the two progress lines of the long file
    EXPECT_EQ(Count(err, "\n"), 6u) << err;
}

// On a terminal the bar is redrawn in place and wiped at the end; the log lines stay out.
TEST(CliUploadReporter, TerminalRedrawsOneLine) {
    Capture c(ProgressDetail::Normal, true);
    c.SendFile("DP2_0__96__Z____.bin", 11520, 1, 1);
    const std::string err = c.Err();
    EXPECT_THAT(err, HasSubstr("\r\033[KDP2_0__96__Z____.bin ["));
    EXPECT_THAT(err, HasSubstr("100% 11520/11520 B"));
    EXPECT_EQ(err.substr(err.size() - 4), "\r\033[K");
    EXPECT_THAT(err, Not(HasSubstr("\n")));
}

// -q leaves standard error silent, -v adds the protocol's steps; the summary is on standard
// output in every case, counting only the files that arrived.
TEST(CliUploadReporter, DetailAndSummary) {
    struct Case {
        ProgressDetail detail;
        bool terminal;
        bool fails;
        std::string errHas;  // "" for nothing on standard error
        std::string out;
    } cases[] = {
        {ProgressDetail::Quiet, false, false, "",
         "Sent 2 files (23040 bytes) in 2.0 s (11.2 KB/s).\n"},
        {ProgressDetail::Quiet, true, true, "",
         "Sent 1 of 2 files (11520 bytes) in 1.5 s (7.5 KB/s).\n"},
        {ProgressDetail::Verbose, true, false, "zr415 upload: ping, then the bytes\n",
         "Sent 2 files (23040 bytes) in 2.0 s (11.2 KB/s).\n"},
        {ProgressDetail::Normal, false, true,
         "zr415 upload: E5.1+2__P20C_400.bin not sent whole: 5760 of 11520 bytes went out\n",
         "Sent 1 of 2 files (11520 bytes) in 1.5 s (7.5 KB/s).\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.detail) * 4 + k.terminal * 2 + k.fails);
        Capture c(k.detail, k.terminal);
        c.reporter.Step("ping, then the bytes");
        c.SendFile("DP2_0__96__Z____.bin", 11520, 1, 2);
        if (k.fails) {
            c.reporter.FileStarted("E5.1+2__P20C_400.bin", 11520, 2, 2);
            c.Advance(0.5);
            c.reporter.BytesSent(5760, 11520);
            c.reporter.FileFailed();
        } else {
            c.SendFile("E5.1+2__P20C_400.bin", 11520, 2, 2);
        }
        c.reporter.Summary(2);
        if (k.errHas.empty())
            EXPECT_EQ(c.Err(), "");
        else
            EXPECT_THAT(c.Err(), HasSubstr(k.errHas));
        EXPECT_EQ(c.Out(), k.out);
    }
}

// Nothing sent at all (a stop before the first file) still ends with a summary.
TEST(CliUploadReporter, SummaryWithNothingSent) {
    Capture c(ProgressDetail::Normal, false);
    c.reporter.Stopped();
    c.reporter.Summary(3);
    EXPECT_EQ(c.Out(), "Sent 0 of 3 files (0 bytes) in 0.0 s.\n");
}

}  // namespace
}  // namespace zr415::cli
