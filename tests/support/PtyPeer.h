#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zr415::test {

// A scripted far end on a real pseudo-terminal, for tests of the wiring to a real line: tests
// open SlavePath() as a serial port and tell the peer how to answer. (Protocol cases use
// ScriptedPort, which needs no real time.) A background thread reads what arrives, splits it into
// command packets and raw data, and runs the script.
class PtyPeer {
public:
    // One step of an answer: wait `delayMs`, then write `bytes`.
    struct Action {
        int delayMs = 0;
        std::vector<std::uint8_t> bytes;
    };
    using Answer = std::vector<Action>;
    // Called on the peer thread for each complete packet (by its command code).
    using PacketHandler = std::function<Answer(std::uint8_t code)>;
    // Called on the peer thread when raw (non-packet) bytes stopped arriving for a while.
    using DataHandler = std::function<Answer(const std::vector<std::uint8_t>& data)>;

    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& SlavePath() const { return slavePath_; }

    void OnPacket(PacketHandler handler);
    void OnData(DataHandler handler);
    // Answers every packet with the acknowledgement 'L' at once (the default).
    void AckEverything();

    // Closes the master side: the device hangs up under whoever has the slave open.
    void HangUp();

    // Command codes of the packets received so far, in order.
    std::vector<std::uint8_t> Codes() const;
    // Every byte received so far.
    std::vector<std::uint8_t> Received() const;
    // Raw data bytes received so far (everything that was not a packet).
    std::vector<std::uint8_t> Data() const;
    // Waits (up to `timeoutMs`) until at least `count` packets arrived.
    bool WaitForPackets(std::size_t count, int timeoutMs = 5000) const;

private:
    void Run();
    void Perform(const Answer& answer);
    void WriteBytes(const std::uint8_t* p, std::size_t n);
    void ProcessPending(bool idle);

    std::atomic<int> master_{-1};
    int slave_ = -1;  // held open so the pty stays up between opens by the code under test
    std::string slavePath_;
    std::atomic<bool> stop_{false};
    bool hangUp_ = false;
    std::thread thread_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    PacketHandler onPacket_;
    DataHandler onData_;
    std::vector<std::uint8_t> received_;
    std::vector<std::uint8_t> pending_;
    std::vector<std::uint8_t> data_;
    std::vector<std::uint8_t> dataSinceAnswer_;
    std::vector<std::uint8_t> codes_;
};

}  // namespace zr415::test
