#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PtyPeer.h"
#include "TestPaths.h"
#include "unit/PosixSerialPort.h"
#include "unit/UnitLink.h"

namespace zr415::unit {
namespace {

using test::PtyPeer;
using Bytes = std::vector<std::uint8_t>;

Bytes B(const char* text, std::size_t n) { return Bytes(text, text + n); }

std::uint8_t Code(UnitCommand c) { return static_cast<std::uint8_t>(c); }

long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// A link on a scripted pseudo-terminal; every packet is acknowledged with 'L' unless a test
// scripts an answer for its code.
class UnitLinkPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(peer.SlavePath().empty());
        link.SetPortResolver([this](int) { return peer.SlavePath(); });
    }

    void Script(std::map<std::uint8_t, PtyPeer::Answer> answers) {
        peer.OnPacket([answers](std::uint8_t code) {
            auto it = answers.find(code);
            return it != answers.end() ? it->second : PtyPeer::Answer{{0, {kAckOk}}};
        });
    }

    PtyPeer peer;
    UnitLink link;
};

TEST_F(UnitLinkPty, PingSendsThePacketAndOpensThePortOnce) {
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.Ping(), StatusOk);
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Ping(), StatusOk);
    PacketBytes ping = BuildPacket(UnitCommand::Ping);
    Bytes both(ping.begin(), ping.end());
    both.insert(both.end(), ping.begin(), ping.end());
    EXPECT_EQ(peer.Received(), both);
    EXPECT_EQ(link.PortName(), "COM1");
    EXPECT_EQ(link.LineSettingsText(), "baud=115200 parity=N data=8 stop=1");
}

TEST_F(UnitLinkPty, AcknowledgementBytesMapToStatus) {
    const struct {
        std::uint8_t ack;
        UnitStatus status;
    } cases[] = {{0x4C, 0},  {0x00, 0},  {0x01, 1},  {0x0A, 10},
                 {0x13, 19}, {0x14, -4}, {0x4B, -4}, {0xFF, -4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ack));
        Script({{Code(UnitCommand::Ping), {{0, {c.ack}}}}});
        EXPECT_EQ(link.Ping(), c.status);
        EXPECT_TRUE(link.IsOpen());  // no failure closes the port
    }
}

TEST_F(UnitLinkPty, LateAcknowledgementTimesOutAndIsDrainedBeforeTheNextCommand) {
    Script({{Code(UnitCommand::Ping), {{400, {kAckOk}}}}});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Ping(), StatusTimeout);
    EXPECT_GE(MsSince(start), 250);

    // The late 'L' is still on its way; the next command must not take it for its answer.
    Script({{Code(UnitCommand::Ping), {{0, {0x07}}}}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(link.Ping(), 7);
}

TEST_F(UnitLinkPty, SilenceTimesOut) {
    Script({{Code(UnitCommand::Ping), {}}});
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Ping(), StatusTimeout);
    EXPECT_GE(MsSince(start), 250);
}

TEST_F(UnitLinkPty, StaleBytesAreDrainedNotTakenForTheAcknowledgement) {
    ASSERT_EQ(link.SelectPort(1, 115200), StatusOk);
    peer.Send({0x05, 'A', '\n', 0x00});
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(link.Ping(), StatusOk);
}

TEST_F(UnitLinkPty, SelectAndCloseKeepTheLinkConsistent) {
    EXPECT_EQ(link.ClosePort(), StatusOk);  // closed: does nothing
    EXPECT_EQ(link.SelectPort(2, 115200), StatusOk);
    EXPECT_EQ(link.PortName(), "COM2");
    EXPECT_EQ(link.SelectPort(2, 115200), StatusOk);  // the open port is closed and reopened
    EXPECT_TRUE(link.IsOpen());
    EXPECT_EQ(link.Ping(), StatusOk);
    EXPECT_EQ(link.ClosePort(), StatusOk);
    EXPECT_FALSE(link.IsOpen());

    EXPECT_EQ(link.SelectPort(3, 12345), StatusPortError);  // a baud rate the line cannot take
    EXPECT_EQ(link.LastOpenError().reason, OpenFailure::BadSettings);
    EXPECT_FALSE(link.IsOpen());
}

TEST_F(UnitLinkPty, PortHeldByAnotherProgramFailsUntilItIsReleased) {
    // Without a lock file, so the lock on the device itself is what keeps the link out.
    auto holder = std::make_unique<PosixSerialPort>();
    holder->SetLockDirectory("");
    ASSERT_TRUE(holder->Open(peer.SlavePath()));

    EXPECT_EQ(link.SelectPort(2, 115200), StatusPortError);
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.LastOpenError().reason, OpenFailure::Busy);
    EXPECT_NE(link.LastOpenError().text.find(peer.SlavePath()), std::string::npos);
    // The link still names the port and tries it again.
    EXPECT_EQ(link.PortName(), "COM2");
    EXPECT_EQ(link.Ping(), StatusPortError);
    EXPECT_TRUE(peer.Codes().empty());

    holder.reset();
    EXPECT_EQ(link.Ping(), StatusOk);
}

TEST(UnitLinkOpen, MissingDeviceIsReported) {
    UnitLink link;
    link.SetPortResolver([](int) { return std::string("/nonexistent/ttyZR415"); });
    EXPECT_EQ(link.SelectPort(1, 115200), StatusPortError);
    EXPECT_EQ(link.LastOpenError().reason, OpenFailure::Missing);
    EXPECT_EQ(link.Ping(), StatusPortError);

    link.SetPortResolver([](int) { return std::string("/dev/null"); });
    EXPECT_EQ(link.OpenPort(), StatusPortError);
    EXPECT_EQ(link.LastOpenError().reason, OpenFailure::NotSerial);
    EXPECT_EQ(DefaultPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(DefaultPortDevice(4), "/dev/ttyS3");
}

TEST_F(UnitLinkPty, HangUpEndsTheWaitAtOnce) {
    Script({{Code(UnitCommand::EraseAll), {}}});
    std::thread hangUp([this] {
        peer.WaitForPackets(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.HangUp();
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.EraseAll(), StatusPortError);
    hangUp.join();
    EXPECT_LT(MsSince(start), 10000);  // far below the 30 s erase limit
    EXPECT_FALSE(link.IsOpen());
    EXPECT_EQ(link.LastOpenError().reason, OpenFailure::HungUp);
    EXPECT_EQ(link.LastOpenError().device, peer.SlavePath());
}

TEST_F(UnitLinkPty, EndlessChatterIsBounded) {
    ASSERT_EQ(link.SelectPort(1, 115200), StatusOk);
    peer.StartChatter();
    // On a very busy machine the peer can miss a turn and leave the line quiet for a moment,
    // which rightly ends the drain; such a round proves nothing, so it is tried again.
    std::size_t sent = 0;
    link.SetTraceHook([&](TraceDirection d, std::span<const std::uint8_t> bytes, auto) {
        if (d == TraceDirection::Sent) sent += bytes.size();
    });
    UnitStatus status = StatusOk;
    long long elapsed = 0;
    for (int round = 0; round < 4; ++round) {
        sent = 0;
        auto start = std::chrono::steady_clock::now();
        status = link.Ping();
        elapsed = MsSince(start);
        if (sent == 0) break;  // the drain itself gave up: the round that counts
    }
    peer.StopChatter();
    EXPECT_EQ(sent, 0u);  // nothing was sent into the noise
    EXPECT_EQ(status, StatusBadReply);
    EXPECT_GE(elapsed, static_cast<long long>(kDrainBoundMs));
}

TEST_F(UnitLinkPty, CommandsPingFirstAndStopWhenThePingFails) {
    EXPECT_EQ(link.EraseAll(), StatusOk);
    EXPECT_EQ(link.Command05(), StatusOk);
    EXPECT_EQ(peer.Codes(), (Bytes{0x0A, 0x04, 0x0A, 0x05}));

    Script({{Code(UnitCommand::Ping), {{0, {0x03}}}}});
    EXPECT_EQ(link.EraseAll(), 3);
    EXPECT_EQ(peer.Codes().size(), 5u);  // no erase packet after the failed ping
}

TEST_F(UnitLinkPty, QueryMemoryReadsBothNumbers) {
    const struct {
        const char* name;
        PtyPeer::Answer answer;
        UnitStatus status;
        std::uint32_t freeBytes, totalBytes;
    } cases[] = {
        {"ok", {{0, B("00001000/00010000L", 18)}}, 0, 4096, 65536},
        {"lower case, blanks", {{0, B(" fffffff/FFFFFFFFL", 18)}}, 0, 0x0FFFFFFF, 0xFFFFFFFF},
        {"not hex", {{0, B("xyzxyzxy/00010000L", 18)}}, -1, 7, 7},
        {"no slash", {{0, B("00001000-00010000L", 18)}}, -1, 7, 7},
        {"too short", {{0, B("00001000/0001", 13)}}, -6, 7, 7},
        {"unit error", {{0, B("00001000/00010000\x09", 18)}}, 9, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script({{Code(UnitCommand::QueryMemory), c.answer}});
        std::uint32_t freeBytes = 7, totalBytes = 7;
        EXPECT_EQ(link.QueryMemory(freeBytes, totalBytes), c.status);
        EXPECT_EQ(freeBytes, c.freeBytes);
        EXPECT_EQ(totalBytes, c.totalBytes);
    }
}

TEST_F(UnitLinkPty, QueryStreamLimitIgnoresTheNinthByte) {
    Script({{Code(UnitCommand::QueryStreamLimit), {{0, B("00000020\x99L", 10)}}}});
    std::uint32_t limit = 0;
    EXPECT_EQ(link.QueryStreamLimit(limit), StatusOk);
    EXPECT_EQ(limit, 32u);
    EXPECT_EQ(peer.Codes(), (Bytes{0x0A, 0x0B}));
}

TEST_F(UnitLinkPty, ListRepliesEndOrFailAsTheirLastByteSays) {
    const struct {
        const char* name;
        PtyPeer::Answer answer;
        UnitStatus status;
        bool waitsForSilence;
    } cases[] = {
        {"complete", {{0, B("A\nB\n\0L", 6)}}, 0, false},
        {"in pieces", {{0, B("A\nB", 3)}, {30, B("\n\0", 2)}, {30, B("L", 1)}}, 0, false},
        {"no final L", {{0, B("A\nB\n\0", 5)}}, 0, true},
        {"lone 0x05", {{0, {0x05}}}, 5, true},
        {"last byte 0x80", {{0, {'A', 0x80}}}, -128, true},
        {"last byte letter", {{0, {'A', 'B'}}}, -4, true},
        {"silence", {}, -6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Script({{Code(UnitCommand::ListBitstreams), c.answer}});
        Bytes buffer(64, 0);
        std::size_t received = 99;
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(link.ListBitstreams(buffer, &received), c.status);
        if (c.waitsForSilence) {
            EXPECT_GE(MsSince(start), 250);
        }
        if (c.status == 0) {
            EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), "A\nB\n");
            EXPECT_EQ(received, c.waitsForSilence ? 5u : 6u);
        }
    }
}

TEST_F(UnitLinkPty, ListReplyLargerThanTheBufferNeverOverrunsIt) {
    Script({{Code(UnitCommand::ListBitstreams), {{0, B("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n\0L", 29)}}}});
    Bytes memory(32, 0xEE);
    std::span<std::uint8_t> buffer(memory.data(), 8);
    std::size_t received = 0;
    EXPECT_EQ(link.ListBitstreams(buffer, &received), StatusFailed);
    EXPECT_EQ(received, 8u);
    EXPECT_EQ(std::string(memory.begin(), memory.begin() + 8), "ABCDEFGH");
    for (std::size_t i = 8; i < memory.size(); ++i) EXPECT_EQ(memory[i], 0xEE) << i;
    // The rest of the reply was consumed, not left for the next command.
    EXPECT_EQ(link.Ping(), StatusOk);
}

TEST(UnitLinkList, BufferSizeIsCapped) {
    EXPECT_EQ(UnitLink::ListBufferSize(0), 0u);
    EXPECT_EQ(UnitLink::ListBufferSize(32), 32u * 21u);
    EXPECT_EQ(UnitLink::ListBufferSize(0xFFFFFFFFu), kMaxListBufferBytes);
}

Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

TEST_F(UnitLinkPty, SendFileDeliversExactlyTheFileAfterThePing) {
    test::TempDir dir;
    Bytes content = RandomBytes(20000, 1);
    WriteFile(dir.File("a.bin"), content);
    std::uint64_t lastSent = 0, lastTotal = 0;
    link.SetProgressHook([&](std::uint64_t sent, std::uint64_t total) {
        EXPECT_GE(sent, lastSent);
        lastSent = sent;
        lastTotal = total;
    });
    Bytes traced;
    link.SetTraceHook([&](TraceDirection d, std::span<const std::uint8_t> bytes, auto) {
        if (d == TraceDirection::Sent) traced.insert(traced.end(), bytes.begin(), bytes.end());
    });

    EXPECT_EQ(link.SendFile(dir.File("a.bin")), StatusOk);
    EXPECT_EQ(peer.Codes(), (Bytes{0x0A}));
    EXPECT_EQ(peer.Data(), content);
    EXPECT_EQ(lastSent, content.size());
    EXPECT_EQ(lastTotal, content.size());
    EXPECT_EQ(traced, peer.Received());
}

TEST_F(UnitLinkPty, SendFileReportsTheUnitsVerdict) {
    test::TempDir dir;
    WriteFile(dir.File("a.bin"), RandomBytes(100, 2));
    peer.OnData([](const Bytes&) { return PtyPeer::Answer{{0, {0x0C}}}; });
    EXPECT_EQ(link.SendFile(dir.File("a.bin")), 12);
}

TEST_F(UnitLinkPty, SendFileOfAMissingFileFailsAfterThePing) {
    test::TempDir dir;
    EXPECT_EQ(link.SendFile(dir.File("missing.bin")), StatusFileError);
    EXPECT_EQ(peer.Codes(), (Bytes{0x0A}));
    EXPECT_EQ(link.SendFile(dir.path()), StatusFileError);  // a folder is no file either
}

TEST_F(UnitLinkPty, SendFileSectionSendsOnlyItsSection) {
    test::TempDir dir;
    Bytes content = RandomBytes(9000, 3);
    WriteFile(dir.File("list.bsl"), content);
    std::FILE* f = std::fopen(dir.File("list.bsl").c_str(), "rb");
    ASSERT_NE(f, nullptr);

    EXPECT_EQ(link.SendFileSection(f, 288, 5000), StatusOk);
    EXPECT_EQ(peer.Data(), Bytes(content.begin() + 288, content.begin() + 5288));

    // Past the end: what there is goes out, then -1 without waiting for the unit.
    peer.OnData([](const Bytes&) { return PtyPeer::Answer{}; });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.SendFileSection(f, 8000, 2000), StatusFailed);
    EXPECT_LT(MsSince(start), 5000);
    EXPECT_EQ(link.SendFileSection(f, -1, 10), StatusFailed);
    std::fclose(f);

    EXPECT_EQ(link.SendFileSection(nullptr, 0, 10), StatusFailed);
}

TEST(PosixSerialPortLock, StaleLockIsReplacedAndALiveOwnerRespected) {
    PtyPeer peer;
    test::TempDir locks;
    std::string name = peer.SlavePath().substr(5);  // "pts/N"
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string lockFile = locks.File("LCK.." + name);

    // A dead owner: a child that has exited.
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    { std::ofstream(lockFile) << "     " << child << "\n"; }
    PosixSerialPort port;
    port.SetLockDirectory(locks.path());
    ASSERT_TRUE(port.Open(peer.SlavePath()));
    std::ifstream in(lockFile);
    long pid = 0;
    in >> pid;
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    port.Close();
    EXPECT_FALSE(std::ifstream(lockFile).good());  // removed on close

    // A live owner (our parent process stands in for another program).
    { std::ofstream(lockFile) << "     " << getppid() << "\n"; }
    EXPECT_FALSE(port.Open(peer.SlavePath()));
    EXPECT_EQ(port.LastOpenError().reason, OpenFailure::Busy);
    EXPECT_EQ(port.LastOpenError().ownerPid, static_cast<long>(getppid()));
    EXPECT_TRUE(std::ifstream(lockFile).good());  // not ours to remove
}

TEST(PosixSerialPortOpen, PermissionProblemNamesTheDevicesGroup) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become another user";
    // A bare pty, no peer thread: the child below must be the only thread that forks.
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        PosixSerialPort port;
        port.SetLockDirectory("");
        bool ok = !port.Open(slave) && port.LastOpenError().reason == OpenFailure::Permission &&
                  !port.LastOpenError().group.empty() &&
                  port.LastOpenError().text.find(port.LastOpenError().group) != std::string::npos;
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(master);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(PosixSerialPortSettings, OriginalSettingsComeBackOnClose) {
    PtyPeer peer;
    int probe = open(peer.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    struct termios before;
    ASSERT_EQ(tcgetattr(probe, &before), 0);
    cfsetospeed(&before, B9600);
    cfsetispeed(&before, B9600);
    before.c_iflag |= IXON;
    ASSERT_EQ(tcsetattr(probe, TCSANOW, &before), 0);

    PosixSerialPort port;
    port.SetLockDirectory("");
    ASSERT_TRUE(port.Open(peer.SlavePath()));
    ASSERT_TRUE(port.Configure("baud=115200 parity=N data=8 stop=1"));
    struct termios during;
    ASSERT_EQ(tcgetattr(probe, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), static_cast<speed_t>(B115200));
    EXPECT_EQ(during.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(during.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(during.c_iflag & (IXON | IXOFF), 0u);
    EXPECT_NE(during.c_cflag & CLOCAL, 0u);
    port.Close();

    struct termios after;
    ASSERT_EQ(tcgetattr(probe, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B9600));
    EXPECT_NE(after.c_iflag & IXON, 0u);
    close(probe);
}

}  // namespace
}  // namespace zr415::unit
