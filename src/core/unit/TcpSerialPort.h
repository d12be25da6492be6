#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "core/unit/LineSettings.h"
#include "core/unit/NetworkDevice.h"
#include "core/unit/SerialPort.h"

namespace zr415::unit {

// A serial port on a serial-over-network server, reached over TCP ("socket://HOST:PORT": the
// bytes go as they are; the server sets the line). Keeps the contract of SerialPort: reads
// end on n bytes, a 10 ms gap or 50 + n ms; a closed connection is reported at once. Writes
// keep pace with the unit's line: TCP would take a whole bitstream in milliseconds and leave
// the protocol's acknowledgement limits to run out while the server still feeds the line.
class TcpSerialPort : public SerialPort {
public:
    TcpSerialPort();
    ~TcpSerialPort() override;
    TcpSerialPort(const TcpSerialPort&) = delete;
    TcpSerialPort& operator=(const TcpSerialPort&) = delete;

    // Connects within the connect bound. The failure names the address and the cause.
    bool Open(const std::string& device) override;
    // Checks the string; the server sets the line of a raw port.
    bool Configure(const std::string& lineSettings) override;
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override;
    std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) override;
    std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) override;
    void Close() override;
    bool IsOpen() const override { return fd_ >= 0; }
    const OpenError& LastOpenError() const override { return error_; }

    // Watches the open connection for `ms` without sending: false (the reason in
    // LastOpenError) when the server closed it meanwhile, as servers do to a client they turn
    // away. Bytes that arrive are kept for the next read.
    bool StaysOpen(int ms);

    // How far writes may run ahead of the unit's line rate.
    static constexpr int kMaxAheadMs = 500;
    static constexpr int kConnectBoundMs = 3000;

    // Tests shorten it.
    void SetConnectBoundMs(int ms) { connectBoundMs_ = ms; }
    int ConnectBoundMs() const { return connectBoundMs_; }

protected:
    // Turns bytes from the network into line data; answers for the server go to `reply`.
    virtual void Decode(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>* data,
                        std::vector<std::uint8_t>* reply);
    // Turns line data into bytes for the network.
    virtual void Encode(std::span<const std::uint8_t> data, std::vector<std::uint8_t>* wire);

    // Sends bytes that are not line data (no pacing) before `deadlineNs`. False when the
    // connection failed (reason set) or the bytes did not go in time.
    bool SendRaw(const std::vector<std::uint8_t>& wire, long long deadlineNs);
    // Waits until bytes arrive or `deadlineNs` passes, and takes what came: 1 when bytes
    // came, 0 when none did, -1 when the connection closed or failed (reason set).
    int Pump(long long deadlineNs);

    bool Fail(OpenFailure reason, const std::string& text);
    // The connection closed: the reason, with what the server said first when it said
    // something before we sent.
    void ClosedByServer();
    static long long NowNs();
    const std::string& Device() const { return device_; }

private:
    bool Connect(const NetworkDevice& address);
    std::size_t TakeData(std::uint8_t* buf, std::size_t n);
    // Waits until `count` line bytes may go without running too far ahead of the line,
    // watching the connection meanwhile. False when it closed.
    bool WaitForLine(std::size_t count);

    int fd_ = -1;
    bool closed_ = false;  // the server closed the connection or it failed
    std::string device_;
    OpenError error_;
    std::deque<std::uint8_t> inbox_;  // line data received, not yet read
    std::string greeting_;            // what the server said before our first write
    bool wrote_ = false;
    long long lineFreeNs_ = 0;  // when the line will have sent what we wrote
    int connectBoundMs_ = kConnectBoundMs;
    // A write the server does not take for this long gives up.
    static constexpr int kWriteStallMs = 10000;
};

}  // namespace zr415::unit
