#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/unit/TcpSerialPort.h"
#include "core/unit/TelnetCodec.h"

namespace zr415::unit {

// A serial port on a server that speaks Telnet with the COM port option
// ("rfc2217://HOST:PORT"): we set the line ourselves from the same settings string as a local
// port, and the server must confirm each setting. IACs in the line data are doubled on the way
// out and undone on the way in; the server's notifications and option requests are answered
// here and never reach the protocol.
class Rfc2217SerialPort : public TcpSerialPort {
public:
    // Connects, then offers binary mode, suppress-go-ahead and the COM port option; fails when
    // the server refuses the option or does not answer within the reply bound.
    bool Open(const std::string& device) override;
    // Sends baud rate, data size, parity, stop size and no flow control, and waits for the
    // server to echo each of them.
    bool Configure(const std::string& lineSettings) override;

    // How long the server has to answer the option offer and the line settings.
    static constexpr int kReplyBoundMs = 1000;

    // COM port option commands (the server answers with the code plus 100).
    static constexpr std::uint8_t kSetBaudRate = 1;
    static constexpr std::uint8_t kSetDataSize = 2;
    static constexpr std::uint8_t kSetParity = 3;
    static constexpr std::uint8_t kSetStopSize = 4;
    static constexpr std::uint8_t kSetControl = 5;
    static constexpr std::uint8_t kServerOffset = 100;

protected:
    void Decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>* data,
                std::vector<std::uint8_t>* reply) override;
    void Encode(std::span<const std::uint8_t> data, std::vector<std::uint8_t>* wire) override;

private:
    // The option and the settings are answered within kReplyBoundMs each, and the whole open
    // within the connect bound, so no open of a network port takes longer than that.
    long long ReplyDeadline() const;

    TelnetCodec codec_;
    long long openEndNs_ = 0;
    // The server's answer to each SET command (1..5) since the settings were sent.
    std::array<std::optional<std::vector<std::uint8_t>>, 6> answers_;
};

}  // namespace zr415::unit
