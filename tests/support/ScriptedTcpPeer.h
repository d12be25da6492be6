#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zr415::test {

// One step of a serial server played from a script: wait for bytes from the client, send
// bytes (each Send is its own TCP write, so a sequence can be split across the client's reads),
// pause, or close the connection.
struct PeerStep {
    enum class Kind { Expect, Send, Pause, Close };
    Kind kind;
    std::vector<std::uint8_t> bytes;
    int ms = 0;

    static PeerStep Expect(std::vector<std::uint8_t> b) { return {Kind::Expect, std::move(b)}; }
    static PeerStep Send(std::vector<std::uint8_t> b) { return {Kind::Send, std::move(b)}; }
    static PeerStep Pause(int ms) { return {Kind::Pause, {}, ms}; }
    static PeerStep Close() { return {Kind::Close, {}}; }
};

// A TCP server on 127.0.0.1 (a port of its own) that takes one client and plays the script,
// then keeps reading until the client goes. Expect waits up to 3 s for its bytes to appear in
// what the client sent after the previous Expect's match.
class ScriptedTcpPeer {
public:
    explicit ScriptedTcpPeer(std::vector<PeerStep> script);
    ~ScriptedTcpPeer();
    ScriptedTcpPeer(const ScriptedTcpPeer&) = delete;
    ScriptedTcpPeer& operator=(const ScriptedTcpPeer&) = delete;

    int Port() const { return port_; }
    // "scheme://127.0.0.1:PORT".
    std::string Url(const std::string& scheme) const;
    // Waits for the script to end (and the client to go, unless it closed): "" when every
    // step ran, else which Expect was not met.
    std::string Finish();
    // Everything the client sent.
    std::vector<std::uint8_t> Received();
    // When the peer read each part (steady clock, in ms from its epoch) and the count of
    // bytes received by then.
    std::vector<std::pair<double, std::size_t>> ArrivalTimes();

private:
    void Run(std::vector<PeerStep> script);

    int listenFd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::uint8_t> received_;
    std::vector<std::pair<double, std::size_t>> arrivals_;
    std::string failure_;
    bool finished_ = false;
};

// Bytes from a list of values, for scripts.
std::vector<std::uint8_t> B(std::initializer_list<int> values);
std::vector<std::uint8_t> B(const std::string& text);

}  // namespace zr415::test
