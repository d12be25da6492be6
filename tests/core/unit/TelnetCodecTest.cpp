// The Telnet layer of network ports on its own: what it makes of the server's bytes, whatever
// the reads cut them into, and what it puts on the wire.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/unit/TelnetCodec.h"

namespace zr415::unit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace telnet;

// Joins byte vectors so a case's wire can mix plain data bytes with a prepared subnegotiation such
// as kModemState.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Everything one feeding of the codec yields: the line data, the reply bytes to send back, and
// each subnegotiation as an (option, payload) pair. The defaulted == lets a single EXPECT_EQ
// compare all three.
struct Outcome {
    Bytes data;
    Bytes reply;
    std::vector<std::pair<int, Bytes>> subnegotiations;
    bool operator==(const Outcome&) const = default;
};

// Feeds `wire` after the opening, cut at `cut` (0: in one piece).
Outcome Feed(const Bytes& wire, std::size_t cut) {
    TelnetCodec codec;
    // The opening is produced first, so the codec's own offers are outstanding. The bytes it
    // returns are not kept.
    codec.Opening(true);
    Outcome o;
    auto take = [&](std::span<const std::uint8_t> part) {
        codec.Receive(part, &o.data, &o.reply);
        // Subnegotiations are collected after each part, so splitting a subnegotiation between two
        // parts must neither lose it nor report it twice.
        for (auto& sb : codec.TakeSubnegotiations())
            o.subnegotiations.emplace_back(sb.option, sb.payload);
    };
    const std::span<const std::uint8_t> all(wire);
    if (cut == 0) {
        take(all);
    } else {
        take(all.first(cut));
        take(all.subspan(cut));
    }
    return o;
}

TEST(TelnetCodec, ServerBytesGiveTheSameResultWhereverAReadCutsThem) {
    const Bytes kModemState = {kIac, kSb, kComPort, 107, 0x30, kIac, kSe};
    struct Case {
        const char* what;
        Bytes wire;
        Outcome expected;
    } cases[] = {
        {"plain data", {0x01, 0x4C, 0x00}, {{0x01, 0x4C, 0x00}, {}, {}}},
        {"a doubled IAC is one 0xFF of data",
         {0x10, kIac, kIac, kIac, kIac, 0x11},
         {{0x10, 0xFF, 0xFF, 0x11}, {}, {}}},
        {"our offers accepted: no answer, nothing for the line",
         {kIac, kDo, kBinary, kIac, kWill, kBinary, kIac, kDo, kSuppressGoAhead, kIac, kWill,
          kSuppressGoAhead, kIac, kDo, kComPort},
         {}},
        {"echo, a terminal type request and an unknown offer are refused",
         {kIac, kWill, kEcho, kIac, kDo, 24, kIac, kWill, 5, 0x41},
         {{0x41}, {kIac, kDont, kEcho, kIac, kWont, 24, kIac, kDont, 5}, {}}},
        {"a repeated request is not answered twice",
         {kIac, kWill, kEcho, kIac, kWill, kEcho},
         {{}, {kIac, kDont, kEcho, kIac, kDont, kEcho}, {}}},
        {"notifications between data bytes are skipped",
         Join({{0x30}, kModemState, {0x31}, {kIac, kSb, kComPort, 106, 0x60, kIac, kSe}, {0x32}}),
         {{0x30, 0x31, 0x32}, {}, {{kComPort, {107, 0x30}}, {kComPort, {106, 0x60}}}}},
        {"an IAC inside a subnegotiation is undoubled",
         {kIac, kSb, kComPort, 101, 0x00, 0x00, 0x00, kIac, kIac, kIac, kSe, 0x42},
         {{0x42}, {}, {{kComPort, {101, 0x00, 0x00, 0x00, 0xFF}}}}},
        {"NOP, go-ahead and data mark carry no data",
         {0x01, kIac, 241, kIac, 249, kIac, 242, 0x02},
         {{0x01, 0x02}, {}, {}}},
    };
    for (const auto& c : cases) {
        // Cut 0 feeds the wire in one piece, and cuts 1 to size−1 cover every split with two
        // non-empty parts. For example, a 3-byte wire is fed as [3], [1,2] and [2,1].
        for (std::size_t cut = 0; cut < c.wire.size(); ++cut)
            EXPECT_EQ(Feed(c.wire, cut), c.expected) << c.what << ", cut at " << cut;
    }
}

TEST(TelnetCodec, OpeningOffersBinarySuppressGoAheadAndTheComPortOption) {
    TelnetCodec codec;
    EXPECT_EQ(codec.Opening(true),
              (Bytes{kIac, kWill, kBinary, kIac, kDo, kBinary, kIac, kWill, kSuppressGoAhead, kIac,
                     kDo, kSuppressGoAhead, kIac, kWill, kComPort}));
    Bytes data, reply;
    const Bytes refuse = {kIac, kDont, kComPort, kIac, kDo, kBinary};
    // DONT COM-PORT-OPTION refuses the codec's WILL, and DO BINARY accepts its WILL BINARY. As
    // answers to the codec's own offers, neither produces reply bytes.
    codec.Receive(refuse, &data, &reply);
    EXPECT_TRUE(codec.LocalRefused(kComPort));
    EXPECT_EQ(codec.Local(kComPort), TelnetCodec::OptionState::No);
    EXPECT_EQ(codec.Local(kBinary), TelnetCodec::OptionState::Yes);
    EXPECT_TRUE(reply.empty());
}

TEST(TelnetCodec, LineDataGoesOutWithIacDoubled) {
    TelnetCodec codec;
    codec.Opening(true);
    Bytes data, reply, wire;
    const Bytes accept = {kIac, kDo, kBinary};
    // DO BINARY accepts the offered binary mode. From then on, EncodeData doubles each 0xFF and
    // leaves 0x0D alone: six line bytes with three 0xFF become nine wire bytes.
    codec.Receive(accept, &data, &reply);
    const Bytes line = {0xFF, 0x00, 0x0D, 0xFF, 0xFF, 0x4C};
    codec.EncodeData(line, &wire);
    EXPECT_EQ(wire, (Bytes{0xFF, 0xFF, 0x00, 0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0x4C}));
    const Bytes payload = {1, 0x00, 0x00, 0x00, 0xFF};
    // Subnegotiation doubles a 0xFF inside the payload as well and frames the result with IAC SB
    // option and IAC SE.
    EXPECT_EQ(TelnetCodec::Subnegotiation(kComPort, payload),
              (Bytes{kIac, kSb, kComPort, 1, 0x00, 0x00, 0x00, 0xFF, 0xFF, kIac, kSe}));
}

TEST(TelnetCodec, OutsideBinaryModeCarriageReturnsTravelWithANul) {
    TelnetCodec codec;  // nothing negotiated
    Bytes wire;
    const Bytes line = {0x41, 0x0D, 0x42};
    // Without binary mode, every 0x0D sent is followed by a NUL.
    codec.EncodeData(line, &wire);
    EXPECT_EQ(wire, (Bytes{0x41, 0x0D, 0x00, 0x42}));
    Bytes data, reply;
    const Bytes in = {0x0D, 0x00, 0x0D, 0x0A};
    // On input, CR NUL collapses to CR, while CR LF is kept as it is.
    codec.Receive(in, &data, &reply);
    EXPECT_EQ(data, (Bytes{0x0D, 0x0D, 0x0A}));
}

TEST(TelnetCodec, AnEndlessSubnegotiationIsCutAndDoesNotGrowWithoutBound) {
    TelnetCodec codec;
    Bytes data, reply;
    Bytes wire = {kIac, kSb, kComPort};
    wire.resize(wire.size() + 100000, 0x55);
    wire.insert(wire.end(), {kIac, kSe, 0x01});
    // The payload is capped at kMaxSubnegotiation bytes. The 0x01 after IAC SE still reaches the
    // data, so parsing resumes normally after the cut.
    codec.Receive(wire, &data, &reply);
    const auto sbs = codec.TakeSubnegotiations();
    ASSERT_EQ(sbs.size(), 1u);
    EXPECT_EQ(sbs[0].payload.size(), TelnetCodec::kMaxSubnegotiation);
    EXPECT_EQ(data, Bytes{0x01});
}

}  // namespace
}  // namespace zr415::unit
