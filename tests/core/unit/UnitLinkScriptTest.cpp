// The protocol's cases on a scripted unit and a virtual clock: every time limit is hit or missed
// by a known number of milliseconds, and no case depends on how busy the machine is.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "ScriptedPort.h"
#include "TestPaths.h"
#include "core/unit/LinkFailureText.h"
#include "core/unit/UnitLink.h"

namespace zr415::unit {
namespace {

using test::Bytes;
using test::PacketOf;
using test::ScriptedLink;

// Copies exactly n bytes, so embedded NULs such as the one in "\0L" are kept rather than ending
// the string.
Bytes B(const char* text, std::size_t n) { return Bytes(text, text + n); }

// Copies bytes [from, to) of b. from must not exceed to, and to must not exceed b.size().
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
    return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
                 b.begin() + static_cast<std::ptrdiff_t>(to));
}

// A fixed seed produces the same content on every run, so a failing case replays identically.
Bytes RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

// Returns the path it wrote, so a test can create and name a file in one expression.
std::string WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Every case ends with the whole script played: nothing the unit expected is missing.
class UnitLinkScript : public ::testing::Test {
protected:
    // Runs after each TEST_F body and fails the case if any scripted step was never met.
    void TearDown() override { EXPECT_EQ(f.port->Unmet(), ""); }

    ScriptedLink f;
    // These references into f are valid because f is declared first and so is constructed before
    // them.
    test::ScriptedPort& port = *f.port;
    UnitLink& link = *f.link;
};

// The script is strict, so a case cannot pass on bytes the unit never expected.
TEST(ScriptedPort, BytesTheScriptDoesNotExpectFailTheTest) {
    // The check matches the failure message, so a scripted port that accepted unexpected bytes
    // without complaint would fail this test.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedLink s;
            s.port->ExpectPacket(UnitCommand::EraseAll);
            (void)s.link->Ping();
        },
        "expected packet 0x04: byte 13 is 0A");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedLink s;
            (void)s.link->Ping();
        },
        "written past the end of the script");
    ScriptedLink s;
    s.port->Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
    EXPECT_EQ(s.link->Ping(), StatusOk);
    // The ping exchange plays out, but the ListBitstreams packet is never written, so Unmet must
    // describe that pending step.
    EXPECT_EQ(s.port->Unmet(), "script step 3 still expects packet 0x09 (0 of 30 bytes written)");
}

// Ack bytes 0x4C and 0x00 give 0, bytes 0x01 to 0x13 give their own value (0x13 gives 19), and
// 0x14 and above give -4.
TEST_F(UnitLinkScript, AcknowledgementBytesMapToStatus) {
    const struct {
        std::uint8_t ack;
        UnitStatus status;
    } cases[] = {{0x4C, 0},  {0x00, 0},  {0x01, 1},  {0x0A, 10},
                 {0x13, 19}, {0x14, -4}, {0x4B, -4}, {0xFF, -4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ack));
        // Every case reuses the fixture's port, and because no answer closes it, the whole table
        // needs a single open.
        port.Exchange(UnitCommand::Ping, c.ack);
        EXPECT_EQ(link.Ping(), c.status);
        EXPECT_TRUE(link.IsOpen());  // no answer closes the port
    }
    EXPECT_EQ(port.Opens(), 1);
}

// An acknowledgement counts only when it is read within the command's limit.
TEST_F(UnitLinkScript, AcknowledgementTimeLimits) {
    enum Command { Ping, Erase };
    const struct {
        const char* name;
        Command command;
        std::optional<std::uint64_t> ackAfterMs;  // none: silence
        UnitStatus status;
    } cases[] = {
        {"ping at once", Ping, 0, 0},
        {"ping at its limit", Ping, 250, 0},
        {"ping just late", Ping, 252, -6},
        {"ping silence", Ping, std::nullopt, -6},
        {"erase after 29 s", Erase, 29000, 0},
        {"erase at its limit", Erase, 30000, 0},
        {"erase silence", Erase, std::nullopt, -6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        // EraseAll pings before its own packet, so the erase script starts with a ping exchange.
        // For Ping, the expected packet is the ping itself.
        if (c.command == Erase) s.port->Exchange(UnitCommand::Ping);
        s.port->ExpectPacket(c.command == Erase ? UnitCommand::EraseAll : UnitCommand::Ping);
        if (c.ackAfterMs) s.port->Ack(*c.ackAfterMs);
        EXPECT_EQ(c.command == Erase ? s.link->EraseAll() : s.link->Ping(), c.status);
        const std::uint64_t limit = c.command == Erase ? kEraseAckMs : kCommandAckMs;
        // waited runs on the virtual clock from the last write, the command packet, to the moment
        // the call returned.
        const std::uint64_t waited = s.clock.Elapsed() - s.port->LastWriteAt();
        if (c.status == StatusTimeout) {
            // Waited out the limit, and by no more than one more read.
            EXPECT_GT(waited, limit);
            // With limit L, a timeout must end between L+1 and L+51 ms after the packet.
            EXPECT_LE(waited, limit + 51);
        } else {
            // Success returns as soon as the byte arrives, so waited equals the scripted delay
            // exactly, for example 250 in "ping at its limit".
            EXPECT_EQ(waited, *c.ackAfterMs);  // done the moment the byte came
        }
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, TimeLimitsSurviveTheCounterWrapping) {
    for (std::uint64_t ackAfter : {200u, 400u}) {
        SCOPED_TRACE(ackAfter);
        // The counter starts 0x80, i.e. 128 ms, below 2^32. Both waits run past 128 ms, so the
        // counter wraps during the wait.
        ScriptedLink s(0xFFFFFF80u);
        s.port->ExpectPacket(UnitCommand::Ping).Ack(ackAfter);
        // An ack after 200 ms is within kCommandAckMs and gives StatusOk; one after 400 ms comes
        // too late and gives StatusTimeout.
        EXPECT_EQ(s.link->Ping(), ackAfter < kCommandAckMs ? StatusOk : StatusTimeout);
        // The counter wrapped while the link waited, and the wait was the right length.
        EXPECT_GT(0xFFFFFF80u + s.clock.Elapsed(), 0x100000000u);
        EXPECT_LE(s.clock.Elapsed() - s.port->LastWriteAt(), kCommandAckMs + 51);
    }
}

TEST_F(UnitLinkScript, LateAcknowledgementIsDrainedBeforeTheNextCommand) {
    // The 'L' is scheduled 400 ms after the write, after the ping has already timed out. Advancing
    // the clock 300 ms then leaves it unread in the port.
    port.ExpectPacket(UnitCommand::Ping).Ack(400);
    EXPECT_EQ(link.Ping(), StatusTimeout);
    // The late 'L' arrives while the user reads the message; the next command must not take
    // it for its answer.
    f.clock.Advance(300);
    port.Exchange(UnitCommand::Ping, 0x07);
    // The ack byte 0x07 must give 7. Getting StatusOk would mean the stale 'L' was taken as the
    // answer, and Unread 0 shows the 'L' was drained.
    EXPECT_EQ(link.Ping(), 7);
    EXPECT_EQ(port.Unread(), 0u);
}

TEST_F(UnitLinkScript, StaleBytesAreDrainedNotTakenForTheAcknowledgement) {
    // SelectPort opens the port before the stale bytes are scripted.
    ASSERT_EQ(link.SelectPort(1, 115200), StatusOk);
    // If any of these stale bytes were read as the ping's ack, the result would be 5, 0 or 3
    // rather than the real StatusOk.
    port.Send({0x05, 'A', '\n', 0x00}).Send({0x03}, 30).Exchange(UnitCommand::Ping);
    EXPECT_EQ(link.Ping(), StatusOk);
    // The packet went out only after the line had been quiet for a whole read.
    EXPECT_GE(port.LastWriteAt(), 30u + 51u);
}

TEST_F(UnitLinkScript, DrainGivesUpOnALineThatNeverFallsQuiet) {
    const struct {
        const char* name;
        std::uint64_t noiseMs;  // 0: without end
        UnitStatus status;
    } cases[] = {
        {"noise that stops within the bound", 1900, StatusOk},
        {"endless chatter", 0, StatusBadReply},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        ASSERT_EQ(s.link->OpenPort(), StatusOk);
        if (c.noiseMs == 0) {
            s.port->Chatter(1);
        } else {
            // One noise byte every 5 ms for 1900 ms is 380 bytes, followed by a normal ping
            // exchange.
            for (std::uint64_t t = 0; t < c.noiseMs; t += 5) s.port->Send({0x55}, 5);
            s.port->Exchange(UnitCommand::Ping);
        }
        EXPECT_EQ(s.link->Ping(), c.status);
        if (c.status == StatusBadReply) {
            EXPECT_TRUE(s.port->Written().empty());  // nothing was sent into the noise
            // The drain gives up on endless chatter after kDrainBoundMs, at most 51 ms later, and
            // StatusBadReply means the ping was never sent.
            EXPECT_GT(s.clock.Elapsed(), kDrainBoundMs);
            EXPECT_LE(s.clock.Elapsed(), kDrainBoundMs + 51);
        }
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, CommandsPingFirstAndStopWhenThePingFails) {
    // Each command pings first, so the script pairs a ping exchange with each command's own
    // exchange.
    port.Exchange(UnitCommand::Ping).Exchange(UnitCommand::EraseAll);
    port.Exchange(UnitCommand::Ping).Exchange(UnitCommand::Command05);
    EXPECT_EQ(link.EraseAll(), StatusOk);
    EXPECT_EQ(link.Command05(), StatusOk);

    // No erase packet after the failed ping: the script ends there.
    port.Exchange(UnitCommand::Ping, 0x03);
    // The ping's ack 0x03 is returned as EraseAll's status. The strict script would fail if an
    // erase packet followed.
    EXPECT_EQ(link.EraseAll(), 3);
}

// The reply is two 8-digit hex numbers separated by '/' and then the ack: 00001000 is 4096 and
// 00010000 is 65536. Both outputs start at 7 and must keep that value on every failure.
TEST_F(UnitLinkScript, QueryMemoryReadsBothNumbers) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint64_t, Bytes>> reply;  // (after ms, bytes)
        UnitStatus status;
        std::uint32_t freeBytes, totalBytes;
    } cases[] = {
        {"ok", {{0, B("00001000/00010000L", 18)}}, 0, 4096, 65536},
        {"in pieces",
         {{0, B("00001000/", 9)}, {5, B("00010000", 8)}, {5, B("L", 1)}},
         0,
         4096,
         65536},
        {"lower case, blanks", {{0, B(" fffffff/FFFFFFFFL", 18)}}, 0, 0x0FFFFFFF, 0xFFFFFFFF},
        {"not hex", {{0, B("xyzxyzxy/00010000L", 18)}}, -1, 7, 7},
        {"no slash", {{0, B("00001000-00010000L", 18)}}, -1, 7, 7},
        {"too short", {{0, B("00001000/0001", 13)}}, -6, 7, 7},
        {"a gap over 10 ms", {{0, B("00001000/", 9)}, {11, B("00010000L", 9)}}, -6, 7, 7},
        {"unit error", {{0, B("00001000/00010000\x09", 18)}}, 9, 7, 7},
        {"no acknowledgement", {{0, B("00001000/00010000", 17)}}, -6, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        port.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::QueryMemory);
        // Each delay counts from the previous piece. The gap case pauses 11 ms, past the 10 ms a
        // read waits for another byte, and the reply is cut off.
        for (const auto& [after, bytes] : c.reply) port.Send(bytes, after);
        std::uint32_t freeBytes = 7, totalBytes = 7;
        EXPECT_EQ(link.QueryMemory(freeBytes, totalBytes), c.status);
        EXPECT_EQ(freeBytes, c.freeBytes);
        EXPECT_EQ(totalBytes, c.totalBytes);
        // Whatever the reply left behind is the next command's drain's business.
        f.clock.Advance(1000);
    }
}

TEST_F(UnitLinkScript, QueryStreamLimitIgnoresTheNinthByte) {
    port.Exchange(UnitCommand::Ping)
        .ExpectPacket(UnitCommand::QueryStreamLimit)
        .Send(B("00000020\x99L", 10));
    std::uint32_t limit = 0;
    EXPECT_EQ(link.QueryStreamLimit(limit), StatusOk);
    EXPECT_EQ(limit, 32u);
}

TEST_F(UnitLinkScript, ListRepliesEndOrFailAsTheirLastByteSays) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint64_t, Bytes>> reply;  // (after ms, bytes)
        UnitStatus status;
        bool waitsForSilence;
    } cases[] = {
        {"complete", {{0, B("A\nB\n\0L", 6)}}, 0, false},
        {"in pieces", {{0, B("A\nB", 3)}, {30, B("\n\0", 2)}, {30, B("L", 1)}}, 0, false},
        {"pieces 240 ms apart",
         {{0, B("A\nB\n", 4)}, {240, B("\0", 1)}, {240, B("L", 1)}},
         0,
         false},
        {"longer than one read", {{0, B("A\nB\nCCCCCCCCCCCCCCCCCCCC\n\0L", 27)}}, 0, false},
        {"no final L", {{0, B("A\nB\n\0", 5)}}, 0, true},
        {"lone 0x05", {{0, {0x05}}}, 5, true},
        {"last byte 0x80", {{0, {'A', 0x80}}}, -128, true},
        {"last byte letter", {{0, {'A', 'B'}}}, -4, true},
        {"silence", {}, -6, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        s.port->Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
        std::uint64_t lastByteAt = 0;
        std::size_t replySize = 0;
        for (const auto& [after, bytes] : c.reply) {
            s.port->Send(bytes, after);
            // lastByteAt adds up the delays, since each Send's delay counts from the previous
            // piece.
            lastByteAt += after;
            replySize += bytes.size();
        }
        Bytes buffer(64, 0);
        // received starts at 99, so the check fails unless the call sets it, even in the "silence"
        // case where the expected value is 0.
        std::size_t received = 99;
        EXPECT_EQ(s.link->ListBitstreams(buffer, &received), c.status);
        const std::uint64_t waited = s.clock.Elapsed() - s.port->LastWriteAt();
        if (c.waitsForSilence) {
            EXPECT_GT(waited, lastByteAt + kListSilenceMs);
            // A reply without its end mark is taken as finished only after kListSilenceMs of quiet
            // following its last byte, with at most 67 ms more.
            EXPECT_LE(waited, lastByteAt + kListSilenceMs + 67);
        } else {
            // Done with the reply's last byte (and the 10 ms a read waits for another).
            EXPECT_EQ(waited, lastByteAt + 10);
        }
        EXPECT_EQ(received, replySize);
        if (c.status == 0) {
            // The reply's own 0x00 ends the string inside the zeroed buffer.
            const std::string text(reinterpret_cast<char*>(buffer.data()));
            EXPECT_EQ(text.substr(0, 4), "A\nB\n");
        }
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

// Every value of a list reply's final byte, alone after the names or as a stray byte after
// the end mark in the same read: the status the byte gives, and the origin both front ends
// word, so a byte 0xFD never reads as the tool's "file cannot be opened".
TEST(ListReplyEnd, EveryFinalByteGivesItsStatusAndItsOrigin) {
    // Example statuses: 0x05 alone gives 5, 0x80 gives -128, 0xFD gives -3, and 0x4C gives
    // StatusBadReply because, read as signed, it is 76, which is above 19. After 00 4C, any stray
    // byte gives StatusOk.
    for (int value = 0; value <= 0xFF; ++value) {
        const auto byte = static_cast<std::uint8_t>(value);
        for (const bool afterEndMark : {false, true}) {
            SCOPED_TRACE("byte " + std::to_string(value) + (afterEndMark ? " after 00 4C" : ""));
            ScriptedLink s;
            s.port->Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
            const Bytes reply =
                afterEndMark ? Bytes{'A', '\n', 0x00, kAckOk, byte} : Bytes{'A', '\n', byte};
            s.port->Send(reply);
            Bytes buffer(64, 0);
            std::size_t received = 0;
            const UnitStatus status = s.link->ListBitstreams(buffer, &received);
            EXPECT_EQ(received, reply.size());
            const auto asSigned = static_cast<std::int8_t>(byte);
            UnitStatus expected = StatusOk;
            if (!afterEndMark && byte != 0x00)
                expected = asSigned <= 19 ? asSigned : StatusBadReply;
            EXPECT_EQ(status, expected);
            const ListReplyEnd& end = s.link->LastListReplyEnd();
            if (expected == StatusOk) {
                EXPECT_FALSE(end.has_value());
                EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer.data())), "A\n");
                // Whole at its mark: no silence waited out.
                if (afterEndMark) {
                    EXPECT_LT(s.clock.Elapsed() - s.port->LastWriteAt(), kListSilenceMs);
                }
                continue;
            }
            ASSERT_TRUE(end.has_value());
            EXPECT_EQ(*end, byte);
            char hex[8];
            // "0x%02X" prints two uppercase hex digits, for example 0x0A or 0xFD, matching both
            // status texts.
            std::snprintf(hex, sizeof hex, "0x%02X", value);
            EXPECT_EQ(UnitStatusText(status, end),
                      std::string("the unit ended its list reply with byte ") + hex);
            EXPECT_EQ(LinkFailureText(status, {}, "/dev/ttyUSB0", {}, end),
                      std::string("The ZR415 on /dev/ttyUSB0 ended its list reply with byte ") +
                          hex +
                          " instead of its end mark. Check that it is in the Firmware Upgrade "
                          "mode and try again.");
            // The next command starts clean: the byte no longer colours its status.
            s.port->Exchange(UnitCommand::Ping);
            // The next command starts clean: its ping succeeds and the stored end byte is cleared.
            EXPECT_EQ(s.link->Ping(), StatusOk);
            EXPECT_FALSE(s.link->LastListReplyEnd().has_value());
        }
    }
}

TEST_F(UnitLinkScript, ListReplyLargerThanTheBufferNeverOverrunsIt) {
    const struct {
        const char* name;
        bool endless;
    } cases[] = {{"reply that ends", false}, {"reply that never ends", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        s.port->Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
        s.port->Send(B("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 27));
        if (c.endless) {
            s.port->Chatter(1);
        } else {
            s.port->Send(B("\0L", 2), 5);
        }
        Bytes memory(32, 0xEE);
        // Only 8 of the 32 bytes are handed over, and the rest stay 0xEE, so any write past the
        // span shows up in the loop below. The reply itself is 27 bytes.
        std::span<std::uint8_t> buffer(memory.data(), 8);
        std::size_t received = 0;
        EXPECT_EQ(s.link->ListBitstreams(buffer, &received), StatusFailed);
        EXPECT_EQ(received, 8u);
        EXPECT_EQ(std::string(memory.begin(), memory.begin() + 8), "ABCDEFGH");
        for (std::size_t i = 8; i < memory.size(); ++i) EXPECT_EQ(memory[i], 0xEE) << i;
        const std::uint64_t waited = s.clock.Elapsed() - s.port->LastWriteAt();
        if (c.endless) {
            EXPECT_GT(waited, kDrainBoundMs);  // cut off after the bound
            EXPECT_LE(waited, kDrainBoundMs + 67);
        } else {
            EXPECT_LT(waited, kListSilenceMs);  // read to its end, not waited out
            // The rest of the reply was consumed, not left for the next command.
            EXPECT_EQ(s.port->Unread(), 0u);
            s.port->Exchange(UnitCommand::Ping);
            EXPECT_EQ(s.link->Ping(), StatusOk);
        }
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, HangUpEndsTheWaitAtOnce) {
    test::TempDir dir;
    const Bytes content = RandomBytes(20000, 4);
    const std::string file = WriteFile(dir.File("a.bin"), content);
    const struct {
        const char* name;
        std::function<void(test::ScriptedPort&)> script;
        std::function<UnitStatus(UnitLink&)> run;
        // The expected times are virtual milliseconds, and each hang-up must end the call exactly
        // at that moment.
        std::uint64_t at;  // virtual ms of the hang-up
    } cases[] = {
        {"waiting for the erase",
         [](test::ScriptedPort& p) {
             p.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::EraseAll).HangUp(100);
         },
         [](UnitLink& l) { return l.EraseAll(); }, 51 + 51 + 100},
        {"in the middle of a list reply",
         [](test::ScriptedPort& p) {
             p.Exchange(UnitCommand::Ping).ExpectPacket(UnitCommand::ListBitstreams);
             p.Send(B("A\n", 2)).HangUp(20);
         },
         [](UnitLink& l) {
             Bytes buffer(64, 0);
             return l.ListBitstreams(buffer);
         },
         51 + 51 + 20},
        {"between blocks of a file",
         [&](test::ScriptedPort& p) {
             p.Exchange(UnitCommand::Ping).Expect(Slice(content, 0, 4096), "first block");
             p.HangUp(0);
         },
         [&](UnitLink& l) { return l.SendFile(file); }, 51 + 51},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        c.script(*s.port);
        EXPECT_EQ(c.run(*s.link), StatusPortError);
        EXPECT_EQ(s.clock.Elapsed(), c.at);  // not a moment later
        EXPECT_FALSE(s.link->IsOpen());
        // Explained as a port problem, naming the device.
        EXPECT_EQ(s.link->LastOpenError().device, s.link->DevicePath());
        EXPECT_FALSE(s.link->LastOpenError().text.empty());
        // The device is gone: the next command tries to open it and says so.
        EXPECT_EQ(s.link->Ping(), StatusPortError);
        EXPECT_EQ(s.link->LastOpenError().reason, OpenFailure::Missing);
        EXPECT_EQ(s.port->Opens(), 2);
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, ShortWriteIsNeverSuccess) {
    test::TempDir dir;
    const Bytes content = RandomBytes(20000, 5);
    const std::string file = WriteFile(dir.File("a.bin"), content);
    const Bytes ping = PacketOf(UnitCommand::Ping), query = PacketOf(UnitCommand::QueryMemory);
    const struct {
        const char* name;
        std::function<void(test::ScriptedPort&)> script;
        std::function<UnitStatus(UnitLink&)> run;
    } cases[] = {
        {"packet", [&](test::ScriptedPort& p) { p.TakeOnly(15).Expect(Slice(ping, 0, 15)); },
         [](UnitLink& l) { return l.Ping(); }},
        {"query packet after the ping",
         [&](test::ScriptedPort& p) {
             p.Exchange(UnitCommand::Ping).TakeOnly(10).Expect(Slice(query, 0, 10));
         },
         [](UnitLink& l) {
             std::uint32_t a = 0, b = 0;
             return l.QueryMemory(a, b);
         }},
        {"file data",
         [&](test::ScriptedPort& p) {
             p.Exchange(UnitCommand::Ping).Expect(Slice(content, 0, 4096), "first block");
             // The file goes out in 4096-byte blocks. Here the second block is cut after 100
             // bytes.
             p.TakeOnly(100).Expect(Slice(content, 4096, 4196), "part of the second block");
         },
         [&](UnitLink& l) { return l.SendFile(file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        c.script(*s.port);
        EXPECT_EQ(c.run(*s.link), StatusFailed);
        EXPECT_TRUE(s.link->IsOpen());
        // Gave up at once instead of waiting for the unit's verdict.
        EXPECT_EQ(s.clock.Elapsed(), s.port->LastWriteAt());
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, AFileThatShrinksMidwayIsNotReportedAsSent) {
    test::TempDir dir;
    const Bytes content = RandomBytes(20000, 6);
    const std::string file = WriteFile(dir.File("a.bin"), content);
    // After the first block the file loses its tail.
    link.SetProgressHook([&](std::uint64_t sent, std::uint64_t) {
        if (sent == 4096) {
            ASSERT_EQ(::truncate(file.c_str(), 5000), 0);
        }
    });
    port.Exchange(UnitCommand::Ping).Expect(Slice(content, 0, 5000), "what is left of the file");
    EXPECT_EQ(link.SendFile(file), StatusFailed);
    EXPECT_EQ(f.clock.Elapsed(), port.LastWriteAt());  // no verdict asked for
}

TEST_F(UnitLinkScript, SendFileReportsTheUnitsVerdictWithinItsLimit) {
    test::TempDir dir;
    const Bytes content = RandomBytes(9000, 2);
    const std::string file = WriteFile(dir.File("a.bin"), content);
    const struct {
        const char* name;
        std::uint8_t ack;
        std::uint64_t after;
        UnitStatus status;
    } cases[] = {
        {"accepted", kAckOk, 0, 0},
        {"refused", 0x0C, 0, 12},
        {"at the limit", kAckOk, kTransferAckMs, 0},
        {"too late", kAckOk, kTransferAckMs + 1, -6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink s;
        std::uint64_t lastSent = 0, lastTotal = 0;
        s.link->SetProgressHook([&](std::uint64_t sent, std::uint64_t total) {
            EXPECT_GE(sent, lastSent);
            lastSent = sent;
            lastTotal = total;
        });
        s.port->Exchange(UnitCommand::Ping).Expect(content, "the file").Send({c.ack}, c.after);
        EXPECT_EQ(s.link->SendFile(file), c.status);
        // The final progress call reports the whole 9000-byte file as both sent and total.
        EXPECT_EQ(lastSent, content.size());
        EXPECT_EQ(lastTotal, content.size());
        EXPECT_EQ(s.port->Unmet(), "");
    }
}

TEST_F(UnitLinkScript, SendFileOfAMissingFileFailsAfterThePing) {
    test::TempDir dir;
    port.Exchange(UnitCommand::Ping);
    EXPECT_EQ(link.SendFile(dir.File("missing.bin")), StatusFileError);
    port.Exchange(UnitCommand::Ping);
    // A directory fails with StatusFileError after its ping, just like a missing file.
    EXPECT_EQ(link.SendFile(dir.path()), StatusFileError);  // a folder is no file either
}

TEST_F(UnitLinkScript, SendFileSectionSendsOnlyItsSection) {
    test::TempDir dir;
    const Bytes content = RandomBytes(9000, 3);
    std::FILE* file = std::fopen(WriteFile(dir.File("list.bsl"), content).c_str(), "rb");
    ASSERT_NE(file, nullptr);

    // Offset 288 and length 5000 select bytes 288 to 5287, and the unit's ack gives StatusOk.
    port.Exchange(UnitCommand::Ping).Expect(Slice(content, 288, 5288), "the section").Ack();
    EXPECT_EQ(link.SendFileSection(file, 288, 5000), StatusOk);

    // Past the end: what there is goes out, then -1 without waiting for the unit.
    port.Exchange(UnitCommand::Ping).Expect(Slice(content, 8000, 9000), "the file's end");
    // 8000 + 2000 runs past the file's 9000 bytes. The 1000 bytes that exist are sent, then the
    // call fails at once.
    EXPECT_EQ(link.SendFileSection(file, 8000, 2000), StatusFailed);
    EXPECT_EQ(f.clock.Elapsed(), port.LastWriteAt());

    port.Exchange(UnitCommand::Ping);
    // A negative offset still costs a ping but sends no data.
    EXPECT_EQ(link.SendFileSection(file, -1, 10), StatusFailed);
    std::fclose(file);

    // A null file fails before any ping, so nothing is written to the strict script.
    EXPECT_EQ(link.SendFileSection(nullptr, 0, 10), StatusFailed);  // sends nothing at all
}

}  // namespace
}  // namespace zr415::unit
