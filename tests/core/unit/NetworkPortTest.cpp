// Network ports against a scripted server on 127.0.0.1: the Telnet negotiation and the line
// settings, IAC handling on a real connection, the read contract, hang-ups and failures.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "ScriptedTcpPeer.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/NetworkChannel.h"
#include "core/unit/Rfc2217SerialPort.h"
#include "core/unit/TcpSerialPort.h"
#include "core/unit/UnitLink.h"

namespace zr415::unit {
namespace {

using test::B;
using test::PeerStep;
using test::ScriptedTcpPeer;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using namespace telnet;

// Line settings that every Configure here uses. The baud rate 115200 is 0x0001C200, which is why
// the SET-BAUDRATE payloads below carry 0x00 0x01 0xC2 0x00 (big-endian).
const char* kSettings = "baud=115200 parity=N data=8 stop=1";

// Joins byte vectors in the order given, so a whole wire image can be built from Telnet commands
// and subnegotiations. An empty list gives an empty vector.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Frames a payload as a COM-PORT-OPTION subnegotiation: IAC SB option, then the payload, then IAC
// SE. The first payload byte is the command code. kClientSettings and kServerEcho show the
// client's requests using 1 to 5 and the server's confirmations using the same code plus 100.
Bytes ComPort(std::initializer_list<int> payload) {
    return Cat({{kIac, kSb, kComPort}, B(payload), {kIac, kSe}});
}

// The opening the client must send first, as five three-byte commands: WILL and DO for binary,
// WILL and DO for suppress-go-ahead, then WILL for the COM port option.
const Bytes kClientOpening = {kIac, kWill, kBinary,          kIac, kDo, kBinary,
                              kIac, kWill, kSuppressGoAhead, kIac, kDo, kSuppressGoAhead,
                              kIac, kWill, kComPort};
// What ser2net answers to that opening (it offers echo as well).
const Bytes kServerAccepts = {
    kIac, kWill, kSuppressGoAhead, kIac, kDo,   kSuppressGoAhead, kIac, kWill, kEcho,
    kIac, kDo,   kBinary,          kIac, kWill, kBinary,          kIac, kDo,   kComPort};
// The five setting requests in the order the client writes them. Code 1 carries the baud rate as
// four big-endian bytes and codes 2 to 5 carry one byte each.
const Bytes kClientSettings = Cat({ComPort({1, 0x00, 0x01, 0xC2, 0x00}), ComPort({2, 8}),
                                   ComPort({3, 1}), ComPort({4, 1}), ComPort({5, 1})});
// The server confirms each setting with the same value under code 101 to 105. The cases below that
// change one value (0x00 0x00 0x25 0x80 is 9600) or drop the 105 echo expect LineRefused.
const Bytes kServerEcho = Cat({ComPort({101, 0x00, 0x01, 0xC2, 0x00}), ComPort({102, 8}),
                               ComPort({103, 1}), ComPort({104, 1}), ComPort({105, 1})});

// The opening and the line settings as a well-behaved server plays them.
std::vector<PeerStep> HappyOpening() {
    // Because kServerAccepts offers WILL ECHO, the peer expects the client to refuse it with IAC
    // DONT ECHO before the settings arrive.
    return {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
            PeerStep::Expect({kIac, kDont, kEcho}), PeerStep::Expect(kClientSettings),
            PeerStep::Send(kServerEcho)};
}

// Takes the first script by value and appends the extra steps, so a test can continue
// HappyOpening() with its own exchange without touching another vector.
std::vector<PeerStep> Then(std::vector<PeerStep> a, std::initializer_list<PeerStep> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A port on 127.0.0.1 where nothing listens (one was bound and let go).
int FreePort() {
    // Binds a new socket to port 0 on the loopback address so the kernel assigns a port, reads
    // that number back with getsockname and closes the socket. The returned port is then unbound.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// Each case plays its script on a fresh peer and port, then checks three things: whether opening
// and configuring succeed, the reason and server text left in LastOpenError, and, for failures,
// that the port is closed and the failure text names the URL. In the second-client case, the
// peer's "Port already in use\r\n" must appear in serverLine without its CR LF.
TEST(Rfc2217Port, OpeningAndLineSettingsAgainstScriptedServers) {
    struct Case {
        const char* what;
        std::vector<PeerStep> script;
        OpenFailure reason;
        const char* serverLine;
    } cases[] = {
        {"the server takes the options and echoes every setting", HappyOpening(), OpenFailure::None,
         ""},
        {"notifications and an echo split across segments",
         {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
          PeerStep::Expect(kClientSettings), PeerStep::Send(ComPort({107, 0x30})),
          PeerStep::Send({kIac, kSb, kComPort, 101, 0x00}), PeerStep::Send({0x01, 0xC2}),
          PeerStep::Send({0x00, kIac}), PeerStep::Send({kSe}), PeerStep::Send(ComPort({106, 0x60})),
          PeerStep::Send(Cat({ComPort({102, 8}), ComPort({103, 1}), ComPort({104, 1})})),
          PeerStep::Send(ComPort({105, 1}))},
         OpenFailure::None,
         ""},
        {"DONT COM-PORT-OPTION: not an RFC 2217 server",
         {PeerStep::Expect(kClientOpening), PeerStep::Send({kIac, kDont, kComPort})},
         OpenFailure::NotRfc2217,
         ""},
        {"another baud rate in the echo",
         {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
          PeerStep::Expect(kClientSettings),
          PeerStep::Send(Cat({ComPort({101, 0x00, 0x00, 0x25, 0x80}), ComPort({102, 8}),
                              ComPort({103, 1}), ComPort({104, 1}), ComPort({105, 1})}))},
         OpenFailure::LineRefused,
         ""},
        {"no echo of flow control within the reply bound",
         {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
          PeerStep::Expect(kClientSettings),
          PeerStep::Send(Cat({ComPort({101, 0x00, 0x01, 0xC2, 0x00}), ComPort({102, 8}),
                              ComPort({103, 1}), ComPort({104, 1})}))},
         OpenFailure::LineRefused,
         ""},
        {"a second client: the server says why and closes",
         {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
          PeerStep::Send(B("Port already in use\r\n")), PeerStep::Close()},
         OpenFailure::ServerClosed,
         "Port already in use"},
        {"the server closes before it answers",
         {PeerStep::Expect(kClientOpening), PeerStep::Close()},
         OpenFailure::ServerClosed,
         ""},
    };
    for (auto& c : cases) {
        ScriptedTcpPeer peer(c.script);
        Rfc2217SerialPort port;
        // Configure runs only after a successful Open, so ok is false whichever of the two steps
        // fails. The expected reason does not say which step it was.
        const bool ok = port.Open(peer.Url("rfc2217")) && port.Configure(kSettings);
        EXPECT_EQ(ok, c.reason == OpenFailure::None) << c.what;
        EXPECT_EQ(port.LastOpenError().reason, c.reason) << c.what;
        EXPECT_EQ(port.LastOpenError().serverLine, c.serverLine) << c.what;
        if (!ok) {
            EXPECT_FALSE(port.IsOpen()) << c.what;
            // The device path passed to LinkFailureText is empty, so the URL found in the text has
            // to come from the port's own OpenError.
            EXPECT_NE(LinkFailureText(StatusPortError, port.LastOpenError(), "")
                          .find(peer.Url("rfc2217")),
                      std::string::npos)
                << c.what << ": the failure names the URL";
        }
        // Close runs in every case, failed ones included, before Finish is checked for an empty
        // result.
        port.Close();
        EXPECT_EQ(peer.Finish(), "") << c.what;
    }
}

TEST(Rfc2217Port, AnIacInsideTheLineSettingsIsDoubledBothWays) {
    // 255 baud: the last byte of SET-BAUDRATE is an IAC, sent doubled and echoed doubled.
    ScriptedTcpPeer peer(
        {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
         PeerStep::Expect({kIac, kSb, kComPort, 1, 0, 0, 0, kIac, kIac, kIac, kSe}),
         PeerStep::Expect(ComPort({5, 1})),
         PeerStep::Send(Cat({{kIac, kSb, kComPort, 101, 0, 0, 0, kIac, kIac, kIac, kSe},
                             ComPort({102, 8}),
                             ComPort({103, 1}),
                             ComPort({104, 1}),
                             ComPort({105, 1})}))});
    Rfc2217SerialPort port;
    ASSERT_TRUE(port.Open(peer.Url("rfc2217")));
    // At 255 baud, SET-BAUDRATE carries 0x00 0x00 0x00 0xFF. That final 0xFF must go out as IAC
    // IAC, the scripted echo (code 101) doubles it the same way, and Configure must still take the
    // echoed value as equal to the one it sent.
    EXPECT_TRUE(port.Configure("baud=255 parity=N data=8 stop=1")) << port.LastOpenError().text;
    port.Close();
    EXPECT_EQ(peer.Finish(), "");
}

TEST(Rfc2217Port, LineDataPassesWithIacDoubledAndNotificationsSkipped) {
    // After the opening, the peer expects the written bytes with every 0xFF doubled. It then
    // answers in five segments whose joined stream decodes to 0x30, 0xFF, 0xFF, a notification
    // with code 107, a notification with code 106, and finally 0x4C.
    ScriptedTcpPeer peer(
        Then(HappyOpening(),
             {PeerStep::Expect({0x01, kIac, kIac, 0x02, kIac, kIac, kIac, kIac}),
              // Each doubled IAC and the notification's IAC SB are cut between two segments.
              PeerStep::Send({0x30, kIac}), PeerStep::Send({kIac, kIac}),
              PeerStep::Send({kIac, kIac}), PeerStep::Send({kSb, kComPort, 107, 0x30, kIac, kSe}),
              PeerStep::Send(Cat({ComPort({106, 0x00}), {0x4C}}))}));
    Rfc2217SerialPort port;
    ASSERT_TRUE(port.Open(peer.Url("rfc2217")) && port.Configure(kSettings));
    // Five data bytes, three of them 0xFF, become the eight wire bytes the peer expects. Write
    // reports 5, the count of data bytes, not of bytes on the wire.
    const Bytes out = {0x01, 0xFF, 0x02, 0xFF, 0xFF};
    EXPECT_EQ(port.Write(out.data(), out.size()), 5);
    std::uint8_t in[8] = {};
    std::size_t got = 0;
    // A Read may return fewer bytes than asked, or none while the line is quiet, so reading
    // repeats until four bytes have arrived, at most 40 times. A negative result stops the test.
    for (int i = 0; i < 40 && got < 4; ++i) {
        const auto k = port.Read(in + got, 4 - got);
        ASSERT_GE(k, 0);
        got += static_cast<std::size_t>(k);
    }
    EXPECT_EQ(Bytes(in, in + got), (Bytes{0x30, 0xFF, 0xFF, 0x4C}));
    port.Close();
    EXPECT_EQ(peer.Finish(), "");
}

TEST(TcpPort, ReadsKeepTheContractAndAHangUpIsReportedAtOnce) {
    // The peer sends five bytes at once, waits for 0x42 before sending 6, then pauses 100 ms and
    // closes, so the last Read below is already waiting when the close comes.
    ScriptedTcpPeer peer({PeerStep::Send({1, 2, 3, 4, 5}), PeerStep::Expect({0x42}),
                          PeerStep::Send({6}), PeerStep::Pause(100), PeerStep::Close()});
    TcpSerialPort port;
    ASSERT_TRUE(port.Open(peer.Url("socket")));
    ASSERT_TRUE(port.Configure(kSettings));
    std::uint8_t buf[16] = {};
    EXPECT_EQ(port.Read(buf, 2), 2);  // n bytes end the read
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(port.Read(buf, 10), 3);  // the gap after the last byte ends it
    // The second Read returns the remaining bytes 3, 4 and 5 at buf[0] to buf[2].
    EXPECT_EQ(buf[2], 5);
    EXPECT_EQ(port.ReadAvailable(buf, 16, 20), 0);  // silence
    const std::uint8_t b = 0x42;
    // Writing 0x42 is what lets the peer's script move on to sending 6.
    EXPECT_EQ(port.Write(&b, 1), 1);
    EXPECT_EQ(port.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 6);
    // The server closes while a read waits: -1, not silence.
    EXPECT_EQ(port.Read(buf, 500), -1);
    // The peer sent no text before closing, so the reason is ServerClosed with an empty server
    // line. Any Write after the hang-up also returns -1.
    EXPECT_EQ(port.LastOpenError().reason, OpenFailure::ServerClosed);
    EXPECT_EQ(port.LastOpenError().serverLine, "");
    EXPECT_EQ(port.Write(&b, 1), -1);
    port.Close();
    EXPECT_EQ(peer.Finish(), "");
}

TEST(TcpPort, ConnectFailuresNameTheAddressAndTheCause) {
    struct Case {
        std::string url;
        OpenFailure reason;
        const char* words;
    } cases[] = {
        {"socket://127.0.0.1:" + std::to_string(FreePort()), OpenFailure::Refused,
         "Nothing listens at socket://127.0.0.1:"},
        {"rfc2217://127.0.0.1:" + std::to_string(FreePort()), OpenFailure::Refused,
         "Nothing listens at rfc2217://127.0.0.1:"},
        // An empty label is refused by the resolver itself: no query leaves the machine.
        {"socket://no..such:2000", OpenFailure::NoAddress,
         "The host name of socket://no..such:2000 does not resolve"},
        {"rfc2217://127.0.0.1", OpenFailure::BadAddress,
         "rfc2217://127.0.0.1 is not a network port name (the port number is missing"},
    };
    for (const auto& c : cases) {
        UnitLink link;
        // The resolver ignores its int argument and returns the case's URL. The lambda captures c
        // by reference, which is fine because the link is created and destroyed within the same
        // iteration.
        link.SetPortResolver([&](int) { return c.url; });
        // Opening goes through UnitLink, so the link's own opening path must map each cause to a
        // reason: an unused port gives Refused under both schemes, a host name with an empty label
        // gives NoAddress, and a URL without a port number gives BadAddress.
        EXPECT_EQ(link.OpenPort(), StatusPortError) << c.url;
        EXPECT_EQ(link.LastOpenError().reason, c.reason) << c.url;
        const std::string text =
            LinkFailureText(StatusPortError, link.LastOpenError(), link.DevicePath());
        // The expected words stop before the port number or any later part of the message, so only
        // that leading fragment is fixed.
        EXPECT_NE(text.find(c.words), std::string::npos) << text;
    }
}

// A server on 127.0.0.1 that never answers: a listener whose queue is full drops further
// connection requests unanswered.
class SilentServer {
public:
    // listen with a backlog of 0, together with the connections of the two filler ports, occupies
    // the listener's queue, so the test port's later attempt is left unanswered. Each filler gets
    // a 300 ms connect bound, so a filler whose own attempt is dropped gives up after that time.
    SilentServer() {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 0);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // Fills the queue: these connections are taken, later ones are not.
        for (auto& f : fillers_) {
            f.SetConnectBoundMs(300);
            f.Open(Url("socket"));
        }
    }
    ~SilentServer() { close(fd_); }
    std::string Url(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

private:
    int fd_ = -1;
    int port_ = 0;
    // The filler ports live as long as the server object, so their connections stay queued for the
    // whole test.
    TcpSerialPort fillers_[2];
};

TEST(TcpPort, AServerThatNeverAcceptsFailsWithinTheConnectBound) {
    SilentServer server;
    TcpSerialPort port;
    // A 300 ms bound keeps the test short. The unanswered connect must end as NoAnswer, and its
    // failure text must contain "did not answer".
    port.SetConnectBoundMs(300);
    EXPECT_FALSE(port.Open(server.Url("socket")));
    EXPECT_EQ(port.LastOpenError().reason, OpenFailure::NoAnswer);
    EXPECT_NE(LinkFailureText(StatusPortError, port.LastOpenError(), "").find("did not answer"),
              std::string::npos);
}

TEST(NetworkProbe, SilentServersAreProbedSideBySideWithinTheConnectBound) {
    SilentServer a, b, c;
    ScriptedTcpPeer good(HappyOpening());
    // The last names the first server again: it is not waited for twice.
    const std::vector<std::string> devices = {a.Url("rfc2217"),    "/dev/ttyS0",
                                              b.Url("socket"),     c.Url("rfc2217"),
                                              good.Url("rfc2217"), a.Url("socket")};
    std::vector<OpenError> results;
    const auto start = Clock::now();
    // ProbeNetworkDevices fills one result per input entry, in the same order. The local path
    // /dev/ttyS0 comes back with reason None, and the last entry, a under the socket scheme, still
    // carries its own URL in the device field.
    ProbeNetworkDevices(devices, kSettings, &results);
    // This is wall-clock time for the whole probe. The three silent servers must be waited for
    // side by side to stay under two connect bounds.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ASSERT_EQ(results.size(), devices.size());
    EXPECT_EQ(results[0].reason, OpenFailure::NoAnswer);
    EXPECT_EQ(results[1].reason, OpenFailure::None) << "a local device is not probed here";
    EXPECT_EQ(results[2].reason, OpenFailure::NoAnswer);
    EXPECT_EQ(results[3].reason, OpenFailure::NoAnswer);
    EXPECT_EQ(results[4].reason, OpenFailure::None);
    EXPECT_EQ(results[5].reason, OpenFailure::NoAnswer);
    EXPECT_EQ(results[5].device, a.Url("socket"));
    // One after the other they would take three connect bounds.
    EXPECT_LT(seconds, 2.0 * TcpSerialPort::kConnectBoundMs / 1000.0);
    EXPECT_EQ(good.Finish(), "");
}

TEST(TcpPort, WritesNeverRunMoreThanHalfASecondAheadOfTheLine) {
    ScriptedTcpPeer peer({});
    TcpSerialPort port;
    ASSERT_TRUE(port.Open(peer.Url("socket")));
    // 17280 bytes over 1.5 s is 11520 bytes per second (115200 baud at ten bits per byte), which
    // is 11.52 bytes per ms.
    Bytes data(17280, 0xFF);  // 1.5 s of line time
    const auto start = Clock::now();
    EXPECT_EQ(port.Write(data.data(), data.size()), static_cast<std::ptrdiff_t>(data.size()));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // All but the first half second must wait for the line.
    EXPECT_GE(seconds, 0.95);
    port.Close();
    EXPECT_EQ(peer.Finish(), "");
    ASSERT_EQ(peer.Received().size(), data.size());
    // Counted from the first write: a byte is never read before it was sent.
    const double from = std::chrono::duration<double, std::milli>(start.time_since_epoch()).count();
    // At a peer arrival time t ms after the first write, at most 5760 bytes (half a second at
    // 11.52 bytes per ms) plus 11.52·t plus 512 bytes of slack may have arrived. For example, at
    // 500 ms the limit is 5760 + 5760 + 512 = 12032 bytes.
    for (const auto& [at, total] : peer.ArrivalTimes())
        EXPECT_LE(static_cast<double>(total), 5760.0 + 11.52 * (at - from) + 512.0)
            << "at " << at - from << " ms";
}

TEST(TcpPort, AServerThatStopsDuringAWriteEndsItWithTheReason) {
    // The peer takes only 2000 bytes and closes while 38000 are still to be written. Write must
    // stop with -1 and ServerClosed instead of reporting the full count.
    ScriptedTcpPeer peer({PeerStep::Expect(Bytes(2000, 0x55)), PeerStep::Close()});
    TcpSerialPort port;
    ASSERT_TRUE(port.Open(peer.Url("socket")));
    Bytes data(40000, 0x55);
    EXPECT_EQ(port.Write(data.data(), data.size()), -1);
    EXPECT_EQ(port.LastOpenError().reason, OpenFailure::ServerClosed);
    port.Close();
}

TEST(NetworkProbe, AvailableOnlyWhenTheServerKeepsTheClient) {
    struct Case {
        const char* what;
        std::vector<PeerStep> script;
        const char* scheme;
        OpenFailure reason;
        const char* serverLine;
    } cases[] = {
        {"a raw port that stays connected",
         {PeerStep::Pause(400)},
         "socket",
         OpenFailure::None,
         ""},
        {"a raw port whose device is missing",
         {PeerStep::Send(B("Device open failure: Value or file not found\r\n")), PeerStep::Close()},
         "socket",
         OpenFailure::ServerClosed,
         "Device open failure: Value or file not found"},
        {"line settings confirmed", HappyOpening(), "rfc2217", OpenFailure::None, ""},
        {"line settings refused",
         {PeerStep::Expect(kClientOpening), PeerStep::Send(kServerAccepts),
          PeerStep::Expect(kClientSettings), PeerStep::Send(ComPort({101, 0, 0, 0x25, 0x80}))},
         "rfc2217",
         OpenFailure::LineRefused,
         ""},
    };
    for (auto& c : cases) {
        ScriptedTcpPeer peer(c.script);
        test::VirtualClock clock;
        test::ScriptedPort local(clock);
        // ProbeDevice is given the scripted local port as well. For a network URL it must decide
        // from the peer alone: a raw port that stays connected counts as available, while a server
        // that writes a line and closes gives ServerClosed with that line.
        const OpenError e = ProbeDevice(peer.Url(c.scheme), kSettings, local);
        EXPECT_EQ(e.reason, c.reason) << c.what;
        EXPECT_EQ(e.serverLine, c.serverLine) << c.what;
        EXPECT_EQ(local.Opens(), 0) << c.what;
        peer.Finish();
    }
}

TEST(NetworkPort, TheLinkPicksTheChannelFromTheDeviceAtEveryOpen) {
    ScriptedTcpPeer peer(
        {PeerStep::Expect(test::PacketOf(UnitCommand::Ping)), PeerStep::Send({kAckOk})});
    test::VirtualClock clock;
    auto scripted = std::make_unique<test::ScriptedPort>(clock);
    test::ScriptedPort& local = *scripted;
    // The local script holds one ping exchange, meant for the second Ping only. The first Ping
    // must not consume it, or Unmet and Opens would show it.
    local.Exchange(UnitCommand::Ping);
    UnitLink link(std::move(scripted));
    std::string device = peer.Url("socket");
    // The resolver reads device by reference, so assigning a new value below changes which channel
    // the next open picks.
    link.SetPortResolver([&](int) { return device; });
    EXPECT_EQ(link.Ping(), StatusOk);
    EXPECT_EQ(local.Opens(), 0);
    device = "/dev/scripted";
    // The local scripted port runs on the virtual clock, so the link is switched to the same
    // clock's ticks before it talks to that port.
    link.SetTickSource(clock.Ticks());
    // After SelectPort, the next Ping goes through the local scripted port, and Opens counts that
    // one open.
    EXPECT_EQ(link.SelectPort(1, 115200), StatusOk);
    EXPECT_EQ(link.Ping(), StatusOk);
    EXPECT_EQ(local.Opens(), 1);
    EXPECT_EQ(local.Unmet(), "");
    EXPECT_EQ(peer.Finish(), "");
}

}  // namespace
}  // namespace zr415::unit
