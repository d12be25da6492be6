/*
 * Checks the 30-byte command packets that BuildPacket makes and how ScanPacket reads bytes back.
 * It covers one packet's exact bytes, each command's check byte, and how a scan tells an
 * incomplete prefix, foreign bytes and a bad check apart. It ends with UnitStatusText, which must
 * give every listed status code its own non-empty text.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "core/unit/UnitPacket.h"
#include "core/unit/UnitStatus.h"

namespace zr415::unit {
namespace {

TEST(UnitPacket, PingPacketMatchesTheDocumentedBytes) {
    // The whole packet is compared, so any change to its layout, padding or check byte fails here.
    const PacketBytes expected = {0x1A, 0x00, 0x5A, 0x52, 0x34, 0x31, 0x35, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x0A, 0x43, 0x4D, 0x44, 0x00, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC2, 0x00, 0x00, 0x00};
    EXPECT_EQ(BuildPacket(UnitCommand::Ping), expected);
}

TEST(UnitPacket, EveryCommandHasItsCheckByteAndScansBack) {
    const struct {
        UnitCommand command;
        std::uint8_t check;
    } cases[] = {
        {UnitCommand::EraseAll, 0xC8},    {UnitCommand::Command05, 0xC7},
        {UnitCommand::QueryMemory, 0xC4}, {UnitCommand::ListBitstreams, 0xC3},
        {UnitCommand::Ping, 0xC2},        {UnitCommand::QueryStreamLimit, 0xC1},
    };
    for (const auto& c : cases) {
        // The numeric command code is traced so a failing iteration can be identified.
        SCOPED_TRACE(static_cast<int>(c.command));
        PacketBytes p = BuildPacket(c.command);
        EXPECT_EQ(p[kCheckByteOffset], c.check);
        // The check byte makes all 30 bytes sum to 0 modulo 256: for Ping the other 29 bytes sum
        // to 0x3E modulo 256, and 0x3E + 0xC2 = 0x100.
        EXPECT_EQ(std::accumulate(p.begin(), p.end(), 0u) % 256u, 0u);
        EXPECT_TRUE(IsKnownCommand(static_cast<std::uint8_t>(c.command)));

        PacketFields f;
        // ASSERT rather than EXPECT, so the fields are not checked when the scan did not fill
        // them.
        ASSERT_EQ(ScanPacket(p, &f), PacketScan::Complete);
        EXPECT_EQ(f.code, static_cast<std::uint8_t>(c.command));
        EXPECT_EQ(f.model, "ZR415");
        EXPECT_TRUE(f.modelMatches);
        EXPECT_TRUE(f.checkValid);
    }
    // A code that is not in the table above must not count as a command.
    EXPECT_FALSE(IsKnownCommand(0x06));
}

TEST(UnitPacket, ScanTellsPrefixesForeignBytesAndBadChecks) {
    PacketBytes ping = BuildPacket(UnitCommand::Ping);
    std::vector<std::uint8_t> bytes(ping.begin(), ping.end());

    // Both the empty input and a 17-byte prefix of a valid packet are undecided; a null fields
    // pointer is allowed when only the verdict is wanted.
    EXPECT_EQ(ScanPacket({}, nullptr), PacketScan::NeedMore);
    EXPECT_EQ(ScanPacket(std::span(bytes).first(17), nullptr), PacketScan::NeedMore);

    // A bitstream's bytes or line noise are not a packet, however short.
    const std::uint8_t noise[] = {0x1A, 0x00, 'A', 'B', 'C', 'D', 'E', 0x01};
    // This is rejected although it is shorter than a packet, so a reader does not wait for more
    // bytes of something that can never become one.
    EXPECT_EQ(ScanPacket(noise, nullptr), PacketScan::NotAPacket);
    const std::uint8_t letter[] = {'L'};
    EXPECT_EQ(ScanPacket(letter, nullptr), PacketScan::NotAPacket);

    auto tag = bytes;
    tag[15] = 'X';
    // A changed byte in the fixed part makes the bytes foreign, unlike a bad check byte, which
    // still scans as Complete.
    EXPECT_EQ(ScanPacket(tag, nullptr), PacketScan::NotAPacket);

    // Trailing bytes after the packet are the caller's business.
    auto longer = bytes;
    longer.push_back(0x77);
    EXPECT_EQ(ScanPacket(longer, nullptr), PacketScan::Complete);

    auto badCheck = bytes;
    // A bad check still scans as Complete, with checkValid false, so a corrupted packet is
    // reported rather than skipped.
    badCheck[kCheckByteOffset] ^= 0x01;
    PacketFields f;
    ASSERT_EQ(ScanPacket(badCheck, &f), PacketScan::Complete);
    EXPECT_FALSE(f.checkValid);

    auto otherModel = bytes;
    otherModel[6] = '6';
    // The check byte is recomputed from the first 26 bytes so that the model is the only thing
    // left wrong.
    otherModel[kCheckByteOffset] = ComputeCheckByte(std::span(otherModel).first(26));
    ASSERT_EQ(ScanPacket(otherModel, &f), PacketScan::Complete);
    EXPECT_EQ(f.model, "ZR416");
    EXPECT_FALSE(f.modelMatches);
    EXPECT_TRUE(f.checkValid);
}

TEST(UnitStatus, EveryCodeHasADistinctText) {
    std::vector<std::string> texts;
    for (UnitStatus s : {0, -1, -3, -4, -5, -6}) texts.push_back(UnitStatusText(s));
    for (UnitStatus s = 1; s <= 19; ++s) texts.push_back(UnitStatusText(s));
    texts.push_back(UnitStatusText(-128));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_FALSE(texts[i].empty());
        for (std::size_t j = i + 1; j < texts.size(); ++j) EXPECT_NE(texts[i], texts[j]);
    }
    // A code with no text of its own gets a text carrying its number.
    EXPECT_EQ(UnitStatusText(19), "the unit reported error 19");
    EXPECT_EQ(UnitStatusText(-128), "the unit's list reply ended with byte 0x80");
}

}  // namespace
}  // namespace zr415::unit
