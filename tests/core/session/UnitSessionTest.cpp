/*
 * Drives a UnitSession against a scripted serial link, through a table of unit states, and checks
 * what its refresh, upload checks and upload loop report. Each case scripts the whole conversation
 * first, in order: a refresh, the files the unit takes, and optionally a second refresh. It then
 * runs Refresh, CheckUpload, Upload and, where scripted, Refresh and SentButNotListed.
 * RecordingDriver turns upload events into short words and can ask the loop to stop after a set
 * number of finished files. A second test runs the same table on two threads at once, each with
 * its own folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "ScriptedPort.h"
#include "TestPaths.h"
#include "core/session/UnitSession.h"
#include "core/unit/UnitLink.h"

namespace zr415::session {
namespace {

using test::Bytes;
using test::ScriptedLink;
using unit::UnitCommand;

// Copies the characters of the text, without a terminating NUL, so scripts can compare and send
// them as raw bytes.
Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A refresh as the unit answers it: free and total memory, stream limit, names.
void ScriptRefresh(test::ScriptedPort& port, std::uint32_t freeBytes, std::uint32_t limit,
                   const std::vector<std::string>& names) {
    // For freeBytes 100 the memory reply is "00000064/00010000" then "L", and the total is always
    // 0x10000. For limit 3 the limit reply is "00000003 L".
    char memory[32], limitText[16];
    std::snprintf(memory, sizeof memory, "%08X/%08X", freeBytes, 0x10000u);
    std::snprintf(limitText, sizeof limitText, "%08X", limit);
    // Each query is scripted as a ping exchange followed by the expected command packet. The order
    // here, memory then stream limit then list, is the order a refresh must ask in, or the port
    // reports unmet steps.
    port.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::QueryMemory);
    port.Send(B(std::string(memory) + "L"));
    port.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::QueryStreamLimit);
    port.Send(B(std::string(limitText) + " L"));
    std::string list;
    for (const auto& n : names) list += n + "\n";
    port.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
    // The list reply is every name ended by a newline, then a NUL byte and 'L'. With no names it
    // is just the NUL and 'L'.
    Bytes reply = B(list);
    reply.push_back(0);
    reply.push_back('L');
    port.Send(reply);
}

// A whole file as the link sends it: a ping, the bytes, the unit's verdict.
void ScriptFile(test::ScriptedPort& port, const std::string& content, std::uint8_t verdict) {
    // The verdict goes back as a single byte after the file's exact bytes are received.
    port.Exchange(UnitCommand::Ping).Expect(B(content), "file bytes").Send({verdict});
}

// Records the events as short words, and asks to stop after `stopAfter` files were sent.
class RecordingDriver : public UploadDriver {
public:
    // With the default of SIZE_MAX, StopRequested never becomes true.
    explicit RecordingDriver(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    // Only FileDone events count toward the stop, so a failed file never brings the stop closer.
    bool StopRequested() override { return done_ >= stopAfter_; }
    void OnEvent(const UploadEvent& e) override {
        const std::string at = std::to_string(e.index);
        switch (e.kind) {
            case UploadEventKind::FileStarted:
                events.push_back("start " + at);
                break;
            case UploadEventKind::FileDone:
                ++done_;
                events.push_back("done " + at);
                break;
            case UploadEventKind::FileFailed:
                // A failure reads as "failed <index> <status> <cause as int>". For example "failed
                // 1 5 0" is the second file with status 5 and cause 0.
                events.push_back("failed " + at + " " + std::to_string(e.status) + " " +
                                 std::to_string(static_cast<int>(e.cause)));
                break;
            case UploadEventKind::Stopping:
                events.push_back("stopping");
                break;
            case UploadEventKind::Stopped:
                events.push_back("stopped");
                break;
            case UploadEventKind::Finished:
                events.push_back("finished");
                break;
        }
    }
    void OnBytesSent(std::uint64_t sent, std::uint64_t total) override {
        if (sent == total) ++wholeFiles;
    }
    std::vector<std::string> events;
    int wholeFiles = 0;

private:
    std::size_t stopAfter_;
    std::size_t done_ = 0;
};

struct UnitCase {
    const char* what;
    std::uint32_t freeBytes, limit;
    std::vector<std::string> onUnit;
    int files;                 // queued: F1.., each 40 bytes
    // Only these first `sendable` files get a scripted exchange. Every earlier one is answered
    // kAckOk and the last one with lastVerdict.
    int sendable;              // files the unit is scripted to take before the case's end
    std::uint8_t lastVerdict;  // the unit's answer to the last sendable file
    // The number of FileDone events after which the driver asks to stop. SIZE_MAX means never.
    std::size_t stopAfter;
    std::vector<std::string> namesAfter;  // the unit's list after the upload (empty: no refresh)
    // Expected
    bool notEnoughMemory, streamLimitPassed;
    std::size_t alreadyOnUnit;
    std::vector<std::string> events;
    std::vector<std::string> notSent;
    std::vector<std::string> notListed;
};

// Names are compared by substr(13, 2) because the prefix is 13 characters. Stem(2) is
// "D3_2L448___K_2k_", which yields "2k" (this holds for i up to 9).
std::string Stem(int i) { return "D3_2L448___K_" + std::to_string(i) + "k_"; }

// Each case refreshes, checks, then uploads whatever the checks say (the front ends' rules on
// refusing are theirs), so every finding and the send loop's own stops show.
void RunCase(const UnitCase& c, const test::TempDir& dir) {
    SCOPED_TRACE(c.what);
    ScriptedLink f;
    // The whole script below is queued before any session call. The final Unmet check then shows
    // any step the session skipped or left unused.
    UnitSession unit(f.link.get());
    ScriptRefresh(*f.port, c.freeBytes, c.limit, c.onUnit);
    std::vector<UploadSource> sources;
    for (int i = 1; i <= c.files; ++i) {
        UploadSource s;
        s.name = Stem(i) + ".bin";
        // The case's first four characters go into the file name, which keeps the cases' files
        // apart in the shared folder.
        s.path = test::MakeBitstream(dir, std::string(c.what).substr(0, 4) + "_" + Stem(i), 40);
        s.size = 40;
        sources.push_back(s);
    }
    for (int i = 1; i <= c.sendable; ++i)
        ScriptFile(*f.port, test::ReadFile(sources[i - 1].path),
                   i == c.sendable ? c.lastVerdict : unit::kAckOk);
    // The second refresh reuses the case's memory and limit and changes only the listed names.
    if (!c.namesAfter.empty()) ScriptRefresh(*f.port, c.freeBytes, c.limit, c.namesAfter);

    const RefreshReport report = unit.Refresh({sources.size() * 46, sources.size()});
    ASSERT_EQ(report.status, unit::StatusOk);
    const UploadFindings findings = unit.CheckUpload(sources);
    EXPECT_EQ(findings.notEnoughMemory, c.notEnoughMemory);
    EXPECT_EQ(findings.streamLimitPassed, c.streamLimitPassed);
    EXPECT_EQ(report.streamLimitPassed, c.streamLimitPassed);
    EXPECT_EQ(findings.alreadyOnUnit.size(), c.alreadyOnUnit);

    RecordingDriver driver(c.stopAfter);
    // Upload runs even when a finding is set, so the table also shows how the loop itself reacts,
    // for example stopping at once.
    const UploadOutcome outcome = unit.Upload(sources, driver);
    EXPECT_EQ(driver.events, c.events);
    std::vector<std::string> notSent;
    // notSent includes the file that failed, as well as the ones after it.
    for (const auto& s : outcome.notSent) notSent.push_back(s.name.substr(13, 2));
    EXPECT_EQ(notSent, c.notSent);
    if (!c.namesAfter.empty()) {
        EXPECT_EQ(unit.Refresh().status, unit::StatusOk);
        std::vector<std::string> notListed;
        for (const auto& s : unit.SentButNotListed()) notListed.push_back(s.name.substr(13, 2));
        EXPECT_EQ(notListed, c.notListed);
    }
    EXPECT_EQ(f.port->Unmet(), "");
}

const std::vector<UnitCase>& Cases() {
    // Expected outcomes, traced. Full: 3 files of 40 bytes against 100 free bytes gives the memory
    // finding, and the loop stops at once with nothing sent. Limit: 2 listed plus 2 queued against
    // a limit of 3 gives the stream finding. Name already there: the lowercase listed stem counts
    // as file 2's name, so file 2 fails with cause 1. Failing file: verdict 5 fails file 2 and
    // skips file 3. Stop: a stop after two done files leaves 3k and 4k. Missing afterwards: only
    // 1k is listed after the upload, so 2k is sent but not listed.
    static const std::vector<UnitCase> cases = {
        {"full: the memory finding",
         100,
         0,
         {},
         3,
         0,
         0,
         0,
         {},
         true,
         false,
         0,
         {"stopping", "stopped"},
         {"1k", "2k", "3k"},
         {}},
        {"limit: the stream finding",
         100000,
         3,
         {"X_UNNAMED_000001", "X_UNNAMED_000002"},
         2,
         0,
         0,
         0,
         {},
         false,
         true,
         0,
         {"stopping", "stopped"},
         {"1k", "2k"},
         {}},
        {"name already there stops at it",
         100000,
         0,
         {"d3_2l448___k_2k_"},
         3,
         1,
         unit::kAckOk,
         SIZE_MAX,
         {},
         false,
         false,
         1,
         {"start 0", "done 0", "start 1", "failed 1 0 1", "finished"},
         {"2k", "3k"},
         {}},
        {"a file that fails",
         100000,
         0,
         {},
         3,
         2,
         5,
         SIZE_MAX,
         {},
         false,
         false,
         0,
         {"start 0", "done 0", "start 1", "failed 1 5 0", "finished"},
         {"2k", "3k"},
         {}},
        {"stop after the second of four",
         100000,
         0,
         {},
         4,
         2,
         unit::kAckOk,
         2,
         {},
         false,
         false,
         0,
         {"start 0", "done 0", "start 1", "done 1", "stopping", "stopped"},
         {"3k", "4k"},
         {}},
        {"a sent file missing afterwards",
         100000,
         0,
         {"E5.1+2__P20C_400"},
         2,
         2,
         unit::kAckOk,
         SIZE_MAX,
         {"E5.1+2__P20C_400", "D3_2L448___K_1k_"},
         false,
         false,
         0,
         {"start 0", "done 0", "start 1", "done 1", "finished"},
         {},
         {"2k"}},
    };
    return cases;
}

TEST(UnitSession, TableOfUnits) {
    test::TempDir dir;
    for (const UnitCase& c : Cases()) RunCase(c, dir);
}

// Sessions keep no shared state: two units driven at once on their own threads.
TEST(UnitSession, TwoSessionsAtOnce) {
    test::TempDir dirA, dirB;
    // Each thread uses its own folder and ScriptedLink, so only the sessions' own state could make
    // the two runs interfere.
    std::thread a([&] {
        for (const UnitCase& c : Cases()) RunCase(c, dirA);
    });
    std::thread b([&] {
        for (const UnitCase& c : Cases()) RunCase(c, dirB);
    });
    a.join();
    b.join();
}

}  // namespace
}  // namespace zr415::session
