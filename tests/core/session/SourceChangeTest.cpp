// Sources that change between their check and their last byte, against the simulator: the bytes
// that reach the unit are those that were checked, or the file stops with a message that says
// what changed (and, where the unit got part of it, that it may hold a partial copy).
#include <dirent.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "SimProcess.h"
#include "TestPaths.h"
#include "core/session/UnitSession.h"
#include "core/unit/UnitLink.h"
#include "core/uploadlist/ListFileFormat.h"

namespace zr415::session {
namespace {

using ::testing::HasSubstr;
namespace lf = uploadlist::listfile;

// One list-file entry: the name written into its record and the bytes that follow that record.
struct Entry {
    std::string name;
    std::string bytes;
};

// A list file of `entries`; returns the sources as a reader would give them.
std::vector<UploadSource> WriteList(const std::string& path, const std::vector<Entry>& entries) {
    // Layout: a zero-filled header with the signature, format number and entry count. Each entry
    // then adds a fixed-size record holding its name and length, its bytes and an entry marker. An
    // end marker closes the file.
    std::string out(lf::kHeaderSize, '\0');
    out.replace(0, sizeof lf::kSignature - 1, lf::kSignature);
    lf::PutU32(reinterpret_cast<unsigned char*>(&out[lf::kFormatOffset]), lf::kFormatNumber);
    lf::PutU32(reinterpret_cast<unsigned char*>(&out[lf::kCountOffset]),
               static_cast<std::uint32_t>(entries.size()));
    std::vector<UploadSource> sources;
    for (const Entry& e : entries) {
        std::string record(lf::kRecordSize, '\0');
        record.replace(0, e.name.size(), e.name);
        lf::PutU32(reinterpret_cast<unsigned char*>(&record[lf::kLengthOffset]),
                   static_cast<std::uint32_t>(e.bytes.size()));
        out += record;
        UploadSource s;
        s.name = e.name;
        s.path = path;
        s.size = e.bytes.size();
        // offset is taken after the record is appended, so it points at the entry's first content
        // byte. For the first entry that is kHeaderSize + kRecordSize.
        s.offset = out.size();
        sources.push_back(s);
        out += e.bytes;
        out.append(lf::kEntryMarker, lf::kMarkerSize);
    }
    out.append(lf::kEndMarker, lf::kMarkerSize);
    std::ofstream(path, std::ios::binary) << out;
    return sources;
}

// Pads or cuts stem to size with fill, so each content has an exact length and starts with its
// stem.
std::string Content(const std::string& stem, std::size_t size, char fill) {
    std::string s = stem;
    s.resize(size, fill);
    return s;
}

// Everything the simulator stored, as one string.
std::string StoreContents(const std::string& dir) {
    // Joins each stored file whose name holds ".bin" and has '-' at index 6, each followed by '|',
    // so one search covers every stored byte.
    std::string all;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d))
            if (std::string(e->d_name).find(".bin") != std::string::npos &&
                std::string(e->d_name).find('-') == 6)
                all += test::ReadFile(dir + "/" + e->d_name) + "|";
        ::closedir(d);
    }
    return all;
}

// Acts at the events of an upload: `atEvent` on each event, `atBytes` as bytes go out.
class ActingDriver : public UploadDriver {
public:
    std::function<void(const UploadEvent&)> atEvent;
    std::function<void(std::uint64_t sent)> atBytes;
    bool StopRequested() override { return false; }
    // Keeps the last FileFailed event so the test can read its cause and detail after Upload
    // returns.
    void OnEvent(const UploadEvent& e) override {
        if (e.kind == UploadEventKind::FileFailed) failed = e;
        if (atEvent) atEvent(e);
    }
    void OnBytesSent(std::uint64_t sent, std::uint64_t) override {
        if (atBytes) atBytes(sent);
    }
    UploadEvent failed;
};

bool After(const UploadEvent& e, UploadEventKind kind, std::size_t index) {
    return e.kind == kind && e.index == index;
}

// Each case changes the list file or the second bitstream at a chosen event or byte count, then
// checks what the simulator stored and how the failure is reported.
TEST(SourceChange, TableOfSourcesChangedBetweenCheckAndSend) {
    const std::string a = Content("D3_2L448___K_1k_", 3000, 'a');
    const std::string b = Content("E5.1+2__P20C_400", 9000, 'b');
    // Bytes that must never reach the unit.
    const std::string fresh = Content("DP2_0__96__Z____", 9000, 'N');
    struct Case {
        const char* what;
        bool listFile;
        // Acts on the sources' files (`path`: the list file or the second bitstream).
        std::function<void(ActingDriver&, const std::string& path, const std::string& dir)> act;
        bool allSent;
        FailureCause cause;
        const char* says;  // in the failure text
        // Defaults to one unsent file, the second; the case that breaks the list file before it is
        // opened expects both unsent.
        std::size_t notSent = 1;
    };
    const Case cases[] = {
        {"list file replaced after the first entry", true,
         [&](ActingDriver& d, const std::string& path, const std::string& dir) {
             // The new list goes in by rename after the first entry is done, and the expected
             // result is both original entries stored whole with no failure.
             d.atEvent = [=](const UploadEvent& e) {
                 if (!After(e, UploadEventKind::FileDone, 0)) return;
                 WriteList(dir + "/other.bsl",
                           {{"E5.1+2__P20C_400.bin", fresh}, {"D3_2L448___K_1k_.bin", fresh}});
                 ::rename((dir + "/other.bsl").c_str(), path.c_str());
             };
         },
         true, FailureCause::Unit, ""},
        {"list file swapped for a FIFO after the first entry", true,
         [&](ActingDriver& d, const std::string& path, const std::string& dir) {
             // A FIFO renamed over the list file after the first entry likewise leaves the
             // original entries to be sent.
             d.atEvent = [=](const UploadEvent& e) {
                 if (!After(e, UploadEventKind::FileDone, 0)) return;
                 ::mkfifo((dir + "/fifo").c_str(), 0600);
                 ::rename((dir + "/fifo").c_str(), path.c_str());
             };
         },
         true, FailureCause::Unit, ""},
        {"list file swapped for a FIFO before the upload opens it", true,
         [&](ActingDriver& d, const std::string& path, const std::string& dir) {
             // Swapped at the first FileStarted, so the upload meets a FIFO at the list path and
             // fails with a unit-cause detail, leaving both entries unsent.
             d.atEvent = [=](const UploadEvent& e) {
                 if (!After(e, UploadEventKind::FileStarted, 0)) return;
                 ::mkfifo((dir + "/fifo").c_str(), 0600);
                 ::rename((dir + "/fifo").c_str(), path.c_str());
             };
         },
         false, FailureCause::Unit, "not a regular file", 2},
        {"list file cut before the second entry's record", true,
         [&](ActingDriver& d, const std::string& path, const std::string&) {
             // The file is cut so that it ends before the second entry's record, which makes the
             // second entry a SourceChanged failure rather than a partial send.
             d.atEvent = [=](const UploadEvent& e) {
                 if (After(e, UploadEventKind::FileDone, 0))
                     ::truncate(path.c_str(), lf::kHeaderSize + lf::kRecordSize + 3000);
             };
         },
         false, FailureCause::SourceChanged, "no longer holds E5.1+2__P20C_400.bin"},
        {"list file cut while the second entry is sent", true,
         [&](ActingDriver& d, const std::string& path, const std::string&) {
             // Cut once the byte count is past 4096 but below 9000, ending the file inside the
             // second entry's bytes. Repeated calls truncate to the same length, so only the first
             // has an effect.
             d.atBytes = [=](std::uint64_t sent) {
                 if (sent >= 4096 && sent < 9000)
                     ::truncate(path.c_str(), lf::kHeaderSize + 2 * lf::kRecordSize + 3004 + 5000);
             };
         },
         false, FailureCause::ChangedWhileSent, "partial copy of E5.1+2__P20C_400.bin"},
        {"bitstream replaced after it was checked", false,
         [&](ActingDriver& d, const std::string& path, const std::string& dir) {
             // The replacement goes in by rename, so the path names a file other than the one
             // whose device and inode were recorded.
             d.atEvent = [=](const UploadEvent& e) {
                 if (!After(e, UploadEventKind::FileDone, 0)) return;
                 std::ofstream(dir + "/new.bin", std::ios::binary) << fresh;
                 ::rename((dir + "/new.bin").c_str(), path.c_str());
             };
         },
         false, FailureCause::SourceChanged, "another file is at its path now"},
        {"bitstream shrunk while it is sent", false,
         [&](ActingDriver& d, const std::string& path, const std::string&) {
             // The message must give both the checked size and the size found while sending.
             d.atBytes = [=](std::uint64_t sent) {
                 if (sent >= 4096 && sent < 9000) ::truncate(path.c_str(), 5000);
             };
         },
         false, FailureCause::ChangedWhileSent, "shrank from 9000 bytes to 5000 bytes"},
    };
    // Each case gets its own folders and simulator, so stored files never carry over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir, store;
        // The simulator writes what it receives into store, which StoreContents then reads.
        test::SimProcess sim({"--store", store.path()});
        ASSERT_TRUE(sim.Started());
        std::vector<UploadSource> sources;
        std::string changing;
        if (c.listFile) {
            changing = dir.File("l.bsl");
            sources =
                WriteList(changing, {{"D3_2L448___K_1k_.bin", a}, {"E5.1+2__P20C_400.bin", b}});
        } else {
            for (const auto& [name, bytes] : {std::pair{std::string("D3_2L448___K_1k_.bin"), a},
                                              std::pair{std::string("E5.1+2__P20C_400.bin"), b}}) {
                UploadSource s;
                s.name = name;
                s.path = dir.File(name);
                s.size = bytes.size();
                std::ofstream(s.path, std::ios::binary) << bytes;
                // Device and inode are recorded so that a file put in place at the same path can
                // be told from the checked one.
                struct stat st {};
                ::stat(s.path.c_str(), &st);
                s.device = st.st_dev;
                s.inode = st.st_ino;
                sources.push_back(s);
            }
            changing = sources[1].path;
        }
        unit::UnitLink link;
        // Every port number resolves to the simulator's device path.
        link.SetPortResolver([&](int) { return sim.DevicePath(); });
        UnitSession unit(&link);
        // The session is refreshed and checked first, so a failed upload can be put down to the
        // source change, not the connection.
        ASSERT_EQ(unit.Refresh().status, unit::StatusOk);
        ActingDriver driver;
        // Callbacks are installed before Upload, as they fire from inside it.
        c.act(driver, changing, dir.path());
        const UploadOutcome outcome = unit.Upload(sources, driver);
        const std::string stored = StoreContents(store.path());
        // "NNNN" can only come from fresh, since a and b are padded with 'a' and 'b'.
        EXPECT_EQ(stored.find("NNNN"), std::string::npos) << "new content reached the unit";
        if (c.allSent) {
            EXPECT_FALSE(outcome.failed);
            EXPECT_EQ(stored, a + "|" + b + "|");
            continue;
        }
        ASSERT_TRUE(outcome.failed);
        EXPECT_EQ(outcome.notSent.size(), c.notSent);
        EXPECT_EQ(driver.failed.cause, c.cause);
        // Unit failures carry their own detail. Source-change failures are put into words by
        // SourceChangeText, given "Erase All" to name in its advice.
        const std::string text = driver.failed.cause == FailureCause::Unit
                                     ? driver.failed.detail
                                     : SourceChangeText(driver.failed, "Erase All");
        EXPECT_THAT(text, HasSubstr(c.says));
        // Only a partial send leaves something on the unit, so only that text points to Erase All.
        if (c.cause == FailureCause::ChangedWhileSent) {
            EXPECT_THAT(text, HasSubstr("Erase All removes it"));
        }
    }
}

// A bitstream whose size was never read (0: a name the library does not decode) is sent whole,
// as it is now, not refused as changed.
TEST(SourceChange, SizeNeverReadSendsTheWholeFile) {
    test::TempDir dir, store;
    test::SimProcess sim({"--store", store.path()});
    ASSERT_TRUE(sim.Started());
    const std::string bytes = Content("D3_2L448___K_1k_", 5000, 'z');
    // size, device and inode keep UploadSource's defaults, and the name differs from the content's
    // stem.
    UploadSource s;
    s.name = "DP4_0__96__Z____.bin";
    s.path = dir.File(s.name);
    std::ofstream(s.path, std::ios::binary) << bytes;
    unit::UnitLink link;
    link.SetPortResolver([&](int) { return sim.DevicePath(); });
    UnitSession unit(&link);
    ASSERT_EQ(unit.Refresh().status, unit::StatusOk);
    ActingDriver driver;
    const UploadOutcome outcome = unit.Upload({s}, driver);
    EXPECT_FALSE(outcome.failed) << driver.failed.detail;
    // The sent count is the file's real 5000 bytes, so it was read to its end.
    EXPECT_EQ(outcome.sentBytes, 5000u);
    EXPECT_EQ(StoreContents(store.path()), bytes + "|");
}

}  // namespace
}  // namespace zr415::session
