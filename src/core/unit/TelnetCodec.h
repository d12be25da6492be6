#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace zr415::unit {

namespace telnet {
inline constexpr std::uint8_t kIac = 255;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kSe = 240;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
inline constexpr std::uint8_t kComPort = 44;
}  // namespace telnet

// One subnegotiation the peer sent: the option and its bytes between IAC SB and IAC SE, with
// doubled IACs already undone.
struct TelnetSubnegotiation {
    std::uint8_t option = 0;
    std::vector<std::uint8_t> payload;
};

// The Telnet layer of a network serial port, without any I/O: it turns the peer's bytes into
// line data, answers the peer's option requests, and collects its subnegotiations. We want
// binary and suppress-go-ahead both ways and offer the COM port option; everything else the
// peer offers or asks for is refused (echo above all: the unit's bytes must never come back).
// Any sequence may be split across calls of Receive.
class TelnetCodec {
public:
    enum class OptionState : std::uint8_t { No, Asked, Yes };

    TelnetCodec();

    // The opening requests: WILL/DO BINARY, WILL/DO SUPPRESS-GO-AHEAD, and WILL COM-PORT-OPTION
    // when `comPort`.
    std::vector<std::uint8_t> Opening(bool comPort);

    // Takes bytes from the peer: line data goes to `data`, answers to send back to `reply`.
    void Receive(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* data,
                 std::vector<std::uint8_t>* reply);

    // Line data for the wire: IAC doubled, and CR followed by NUL while our side is not in
    // binary mode.
    void EncodeData(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* wire) const;

    // IAC SB option payload IAC SE, IACs in the payload doubled.
    static std::vector<std::uint8_t> Subnegotiation(std::uint8_t option,
                                                    std::span<const std::uint8_t> payload);

    // The subnegotiations received since the last call, in order.
    std::vector<TelnetSubnegotiation> TakeSubnegotiations();

    // Our side of an option (what we WILL do) and the peer's side (what it WILL do).
    OptionState Local(std::uint8_t option) const { return local_[option]; }
    OptionState Remote(std::uint8_t option) const { return remote_[option]; }
    // True once the peer answered our offer of `option` with DONT.
    bool LocalRefused(std::uint8_t option) const { return localRefused_[option]; }

    // A subnegotiation longer than this is cut to it; no option we read needs more.
    static constexpr std::size_t kMaxSubnegotiation = 256;
    // Subnegotiations kept until taken; older ones are dropped beyond this.
    static constexpr std::size_t kMaxQueued = 64;

private:
    enum class State : std::uint8_t { Data, Cr, Iac, Verb, SbOption, SbData, SbIac };

    bool WantLocal(std::uint8_t option) const;
    bool WantRemote(std::uint8_t option) const;
    void OnVerb(std::uint8_t verb, std::uint8_t option, std::vector<std::uint8_t>* reply);
    void EndSubnegotiation();

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    TelnetSubnegotiation current_;
    bool comPortWanted_ = false;
    std::array<OptionState, 256> local_{};
    std::array<OptionState, 256> remote_{};
    std::array<bool, 256> localRefused_{};
    std::vector<TelnetSubnegotiation> received_;
};

}  // namespace zr415::unit
