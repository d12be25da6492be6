#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PtyPeer.h"
#include "TestPaths.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/PosixSerialPort.h"
#include "core/unit/UnitLink.h"

namespace zr415::unit {
namespace {

using test::PtyPeer;
using Bytes = std::vector<std::uint8_t>;

std::uint8_t Code(UnitCommand c) { return static_cast<std::uint8_t>(c); }

long long MsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start)
        .count();
}

// The link's wiring to a real line: a pseudo-terminal with a scripted peer thread that
// acknowledges every packet with 'L' unless a test scripts another answer for its code. These
// tests take real time (the ctest label "realtime"); the protocol's own cases run on the scripted
// port in UnitLinkScriptTest.cpp.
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

// Wiring: open and configure a terminal, the packet's bytes on the line, the answer read back.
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

// Wiring: closing and reopening a terminal; a baud rate the terminal settings cannot take.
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

// Wiring: the exclusive lock on the device.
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

// Wiring: a terminal that hangs up (POLLHUP) ends the wait and closes the link.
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

// Wiring: a real transfer, larger than the terminal's buffer, so writes wait for room.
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

// The advice to join the device's group only where the group's bits would let its members in.
TEST(PosixSerialPortOpen, PermissionProblemNamesTheDevicesGroupWhereItHelps) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to become another user";
    const struct {
        mode_t mode;
        bool advised;  // "add your user to the group ..."
    } cases[] = {{0660, true}, {0600, false}, {0620, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode));
        // A bare pty, no peer thread: the child below must be the only thread that forks.
        int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        const std::string slave = ptsname(master);
        ASSERT_EQ(chmod(slave.c_str(), c.mode), 0);
        pid_t child = fork();
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            PosixSerialPort port;
            port.SetLockDirectory("");
            const OpenError& e = port.LastOpenError();
            if (port.Open(slave) || e.reason != OpenFailure::Permission || e.group.empty())
                _exit(3);
            const std::string advice = LinkFailureText(StatusPortError, e, slave);
            const bool advised =
                advice.find("Add your user to the group " + e.group) != std::string::npos;
            const bool ownerOnly =
                advice.find("only its owner may read and write it") != std::string::npos;
            _exit(advised == c.advised && ownerOnly != c.advised ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        close(master);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
}

// A bare pseudo-terminal (no peer thread, so tests may fork): master fd and slave path.
struct BarePty {
    BarePty() {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0) slave = ptsname(master);
    }
    ~BarePty() {
        if (master >= 0) close(master);
    }
    std::string LockName() const {
        std::string name = slave.substr(5);
        for (char& c : name)
            if (c == '/') c = '_';
        return "LCK.." + name;
    }
    int master = -1;
    std::string slave;
};

long LockPid(const std::string& path) {
    std::ifstream in(path);
    long pid = 0;
    in >> pid;
    return pid;
}

// An empty lock file is another program's while it may still be writing its id, stale after.
TEST(PosixSerialPortLock, AnEmptyLockIsHeldWhileYoungAndStaleWhenOld) {
    BarePty pty;
    ASSERT_FALSE(pty.slave.empty());
    test::TempDir locks;
    const std::string lockFile = locks.File(pty.LockName());
    const struct {
        const char* what;
        int ageSeconds;
        bool opens;
    } cases[] = {{"just made", 0, false}, {"a second old", 1, false}, {"a minute old", 60, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        { std::ofstream(lockFile).flush(); }
        struct timespec times[2];
        clock_gettime(CLOCK_REALTIME, &times[0]);
        times[0].tv_sec -= c.ageSeconds;
        times[1] = times[0];
        ASSERT_EQ(utimensat(AT_FDCWD, lockFile.c_str(), times, 0), 0);
        PosixSerialPort port;
        port.SetLockDirectory(locks.path());
        EXPECT_EQ(port.Open(pty.slave), c.opens);
        if (c.opens) {
            EXPECT_EQ(LockPid(lockFile), static_cast<long>(getpid()));
            port.Close();
            EXPECT_NE(access(lockFile.c_str(), F_OK), 0);
        } else {
            EXPECT_EQ(port.LastOpenError().reason, OpenFailure::Busy);
            EXPECT_NE(port.LastOpenError().text.find("still empty"), std::string::npos);
            EXPECT_EQ(access(lockFile.c_str(), F_OK), 0);  // not ours to remove
        }
        unlink(lockFile.c_str());
    }
}

int g_racePipe = -1;

// The seam's pause between making the lock file and writing the id into it.
void SignalThenPause() {
    const char ready = 'r';
    if (write(g_racePipe, &ready, 1) != 1) _exit(4);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
}

// Two programs open one port while the first is still between making its lock file and
// writing its id: exactly one gets the port, and a live program's lock file is never removed.
TEST(PosixSerialPortLock, ALockBeingTakenIsNeverTakenOver) {
    for (const auto placement :
         {PosixSerialPort::LockPlacement::Linked, PosixSerialPort::LockPlacement::Direct}) {
        const bool linked = placement == PosixSerialPort::LockPlacement::Linked;
        SCOPED_TRACE(linked ? "id written before the file appears" : "file made empty first");
        BarePty pty;
        ASSERT_FALSE(pty.slave.empty());
        test::TempDir locks;
        const std::string lockFile = locks.File(pty.LockName());
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            g_racePipe = fds[1];
            PosixSerialPort::SetLockSeamForTesting({placement, SignalThenPause});
            PosixSerialPort port;
            port.SetLockDirectory(locks.path());
            const bool opened = port.Open(pty.slave);
            const bool lockIsMine = LockPid(lockFile) == static_cast<long>(getpid());
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            port.Close();
            _exit(opened ? (lockIsMine ? 0 : 5) : 1);
        }
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1);  // the child is inside its pause
        close(fds[0]);
        PosixSerialPort second;
        second.SetLockDirectory(locks.path());
        const bool secondOpened = second.Open(pty.slave);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        const bool childOpened = WEXITSTATUS(status) == 0;
        EXPECT_NE(childOpened, secondOpened) << "exactly one holds the port";
        if (linked) {
            // Nothing was visible during the pause: the second took the port, the child saw
            // a live owner and gave up.
            EXPECT_TRUE(secondOpened);
            EXPECT_EQ(WEXITSTATUS(status), 1);
            EXPECT_EQ(LockPid(lockFile), static_cast<long>(getpid()));
        } else {
            // The empty young lock kept the second out; the child's lock file stayed its own.
            EXPECT_FALSE(secondOpened);
            EXPECT_EQ(second.LastOpenError().reason, OpenFailure::Busy);
            EXPECT_EQ(WEXITSTATUS(status), 0);
        }
        second.Close();
        EXPECT_NE(access(lockFile.c_str(), F_OK), 0);
    }
}

// TERM and HUP to a program with an open port: the lock file goes and the line gets back the
// settings it had before the open, then the program ends of the signal.
TEST(PosixSerialPortLock, TermAndHupReleaseThePortBeforeTheEnd) {
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        BarePty pty;
        ASSERT_FALSE(pty.slave.empty());
        test::TempDir locks;
        const std::string lockFile = locks.File(pty.LockName());
        const int probe = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(probe, 0);
        struct termios before;
        ASSERT_EQ(tcgetattr(probe, &before), 0);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            PosixSerialPort port;
            port.SetLockDirectory(locks.path());
            if (!port.Open(pty.slave) || !port.Configure("baud=115200 parity=N data=8 stop=1"))
                _exit(2);
            const char ready = 'r';
            if (write(fds[1], &ready, 1) != 1) _exit(3);
            for (;;) pause();
        }
        close(fds[1]);
        char ready = 0;
        ASSERT_EQ(read(fds[0], &ready, 1), 1);
        close(fds[0]);
        struct termios during;
        ASSERT_EQ(tcgetattr(probe, &during), 0);
        EXPECT_EQ(during.c_lflag & ICANON, 0u);  // raw while open
        EXPECT_EQ(access(lockFile.c_str(), F_OK), 0);
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_NE(access(lockFile.c_str(), F_OK), 0) << "lock file left behind";
        struct termios after;
        ASSERT_EQ(tcgetattr(probe, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        close(probe);
    }
}

TEST(PosixSerialPortSettings, SettingsFoundAtOpenComeBackOnClose) {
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
