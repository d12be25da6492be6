/*
 * Layers the Telnet COM port option on the TCP port. Open connects through the base class, offers
 * the option and pumps replies until the codec settles it; Configure sends every line setting in
 * one write, then pumps until the server has echoed each one. Decode, which the base class calls
 * for each received block, passes line data and negotiation replies on and files each COM port
 * answer in answers_ by its command. Once a connection exists, Open and Configure close the port
 * on every failure, leaving the reason in LastOpenError.
 */
#include "core/unit/Rfc2217SerialPort.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"
#include "core/unit/LineSettings.h"

namespace zr415::unit {

namespace {

constexpr long long kMs = 1000000;  // nanoseconds

// Names a setting for a failure message; kSetControl and any code not listed get the flow control
// name.
std::string SettingName(std::uint8_t command) {
    switch (command) {
        case Rfc2217SerialPort::kSetBaudRate:
            return res::Text(res::sid::kLineBaudRate);
        case Rfc2217SerialPort::kSetDataSize:
            return res::Text(res::sid::kLineDataBits);
        case Rfc2217SerialPort::kSetParity:
            return res::Text(res::sid::kLineParity);
        case Rfc2217SerialPort::kSetStopSize:
            return res::Text(res::sid::kLineStopBits);
        default:
            return res::Text(res::sid::kLineFlowControl);
    }
}

}  // namespace

// Each wait is bounded by the reply bound, and all of them together by openEndNs_ fixed in Open,
// so a Configure run later shares that same end.
long long Rfc2217SerialPort::ReplyDeadline() const {
    return std::min(NowNs() + kReplyBoundMs * kMs, openEndNs_);
}

bool Rfc2217SerialPort::Open(const std::string& device) {
    // A fresh codec and empty answers, so nothing from an earlier connection counts toward this
    // one.
    codec_ = TelnetCodec();
    answers_ = {};
    openEndNs_ = NowNs() + ConnectBoundMs() * kMs;
    if (!TcpSerialPort::Open(device)) return false;
    const long long deadline = ReplyDeadline();
    // One deadline covers the offer and every reply; the loop runs until the codec leaves the
    // Asked state, the deadline passes (Pump gives 0) or the connection ends (-1).
    bool ok = SendRaw(codec_.Opening(true), deadline);
    while (ok && codec_.Local(telnet::kComPort) == TelnetCodec::OptionState::Asked) {
        const int r = Pump(deadline);
        if (r < 0) ok = false;  // the reason is set: the server closed the connection
        if (r == 0) {
            ok = Fail(OpenFailure::NotRfc2217,
                      res::Text(res::sid::kNetComPortUnanswered, {Device()}));
        }
    }
    if (ok && codec_.Local(telnet::kComPort) != TelnetCodec::OptionState::Yes)
        ok = Fail(OpenFailure::NotRfc2217, res::Text(res::sid::kNetComPortRefused, {Device()}));
    // A send that ran out of time sets no reason, so NoAnswer is filled in; a ServerClosed reason
    // from the base class is kept.
    if (!ok) {
        if (LastOpenError().reason == OpenFailure::None)
            Fail(OpenFailure::NoAnswer, res::Text(res::sid::kNetTelnetNotTaken, {Device()}));
        Close();
    }
    return ok;
}

bool Rfc2217SerialPort::Configure(const std::string& lineSettings) {
    LineSettings ls;
    // A malformed string or a closed port fails without closing the port, as the interface asks.
    if (!ParseLineSettings(lineSettings, &ls))
        return Fail(OpenFailure::BadSettings,
                    res::Text(res::sid::kPortBadLineSettings, {lineSettings}));
    if (!IsOpen()) return Fail(OpenFailure::Other, res::Text(res::sid::kPortNotOpen));

    // The baud rate goes most significant byte first: 9600 becomes 00 00 25 80.
    const auto baud = static_cast<std::uint32_t>(ls.baud);
    // N is 1, O is 2, any other letter 3.
    const std::uint8_t parity = ls.parity == 'N' ? 1 : ls.parity == 'O' ? 2 : 3;
    // SET-CONTROL 1: no flow control, as on a local port.
    const std::pair<std::uint8_t, std::vector<std::uint8_t>> settings[] = {
        {kSetBaudRate,
         {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
          static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)}},
        {kSetDataSize, {static_cast<std::uint8_t>(ls.dataBits)}},
        {kSetParity, {parity}},
        {kSetStopSize, {static_cast<std::uint8_t>(ls.stopBits)}},
        {kSetControl, {1}},
    };
    std::vector<std::uint8_t> wire;
    for (const auto& [command, value] : settings) {
        std::vector<std::uint8_t> payload = {command};
        payload.insert(payload.end(), value.begin(), value.end());
        const auto sb = TelnetCodec::Subnegotiation(telnet::kComPort, payload);
        wire.insert(wire.end(), sb.begin(), sb.end());
    }
    // Cleared before sending so only answers to this request are compared.
    answers_ = {};
    const long long deadline = ReplyDeadline();
    if (!SendRaw(wire, deadline)) {
        if (LastOpenError().reason != OpenFailure::ServerClosed)
            Fail(OpenFailure::NoAnswer, res::Text(res::sid::kNetLineNotTaken, {Device()}));
        Close();
        return false;
    }
    auto allAnswered = [this, &settings] {
        for (const auto& s : settings)
            if (!answers_[s.first]) return false;
        return true;
    };
    // A 0 from Pump leaves the loop so the check below names the first setting left unanswered.
    while (!allAnswered()) {
        const int r = Pump(deadline);
        if (r < 0) {
            Close();
            return false;
        }
        if (r == 0) break;
    }
    // Each answer must equal the bytes sent exactly; the first missing or differing one, in
    // command order, fails and closes.
    for (const auto& [command, value] : settings) {
        if (answers_[command] && *answers_[command] == value) continue;
        Fail(OpenFailure::LineRefused, res::Text(answers_[command] ? res::sid::kNetLineOtherValue
                                                                   : res::sid::kNetLineUnanswered,
                                                 {SettingName(command)}));
        Close();
        return false;
    }
    return true;
}

void Rfc2217SerialPort::Decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>* data,
                               std::vector<std::uint8_t>* reply) {
    codec_.Receive(wire, data, reply);
    for (auto& sb : codec_.TakeSubnegotiations()) {
        if (sb.option != telnet::kComPort || sb.payload.empty()) continue;
        // Codes 101 to 105 answer commands 1 to 5; the bytes after the code are stored, and
        // emplace replaces an earlier answer to the same command, so the last one wins.
        const std::uint8_t code = sb.payload[0];
        // Line and modem state notifications and flow control requests do not concern the
        // protocol: the pacing of writes already keeps the server's buffer small.
        if (code > kServerOffset && code <= kServerOffset + kSetControl)
            answers_[code - kServerOffset].emplace(sb.payload.begin() + 1, sb.payload.end());
    }
}

void Rfc2217SerialPort::Encode(std::span<const std::uint8_t> data,
                               std::vector<std::uint8_t>* wire) {
    codec_.EncodeData(data, wire);
}

}  // namespace zr415::unit
