#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/unit/SerialPort.h"
#include "core/unit/UnitLink.h"
#include "core/unit/UnitPacket.h"

namespace zr415::test {

using Bytes = std::vector<std::uint8_t>;

// The bytes of one command packet, for scripts.
Bytes PacketOf(unit::UnitCommand command);

// Make-believe milliseconds shared by a ScriptedPort and the link's tick source. Time moves only
// when the port waits (or a test advances it), so every time limit is met or missed exactly,
// at once and whatever the machine's load.
class VirtualClock {
public:
    // `start` is what the tick source says at first; any value works, as the link only takes
    // differences (a value just below 2^32 makes the counter wrap during the test).
    explicit VirtualClock(std::uint32_t start = 1000) : start_(start) {}

    // Milliseconds since the clock was made; never wraps.
    std::uint64_t Elapsed() const { return elapsed_; }
    void Advance(std::uint64_t ms) { elapsed_ += ms; }
    void AdvanceTo(std::uint64_t elapsed) {
        if (elapsed > elapsed_) elapsed_ = elapsed;
    }
    // The link's tick source: the start value plus the elapsed time, wrapping at 2^32.
    unit::TickSource Ticks() const {
        return [this] { return static_cast<std::uint32_t>(start_ + elapsed_); };
    }

private:
    std::uint32_t start_;
    std::uint64_t elapsed_ = 0;
};

// A byte channel that plays the unit from a script: what the unit expects to receive, in order,
// and what it sends at which (virtual) time. Reads and drains keep the timing contract of the
// real port (SerialPort) on the virtual clock: a read of n bytes ends at its n-th byte, 10 ms
// after a byte without another, or 50 + n ms after it began. Writes take no time.
//
// Steps run in order. An Expect step waits until the link has written its bytes; a byte that
// differs, or bytes written past the end of the script, fail the running test. The delay of
// Send and HangUp counts from the end of the step before (an expected write, or the arrival of
// the bytes sent before), and never from earlier than the moment the step is reached. For a link
// used on one thread.
class ScriptedPort : public unit::SerialPort {
public:
    explicit ScriptedPort(VirtualClock& clock) : clock_(clock) {}

    // --- the script ---
    ScriptedPort& Expect(Bytes bytes, std::string what = "bytes");
    ScriptedPort& ExpectPacket(unit::UnitCommand command);
    // The unit's bytes arrive `afterMs` after the step before.
    ScriptedPort& Send(Bytes bytes, std::uint64_t afterMs = 0);
    // The unit acknowledges the packet (or data) before with 'L'.
    ScriptedPort& Ack(std::uint64_t afterMs = 0) { return Send({unit::kAckOk}, afterMs); }
    // The usual exchange: the packet expected, then acknowledged with `ack` at once.
    ScriptedPort& Exchange(unit::UnitCommand command, std::uint8_t ack = unit::kAckOk) {
        return ExpectPacket(command).Send({ack});
    }
    // The device fails `afterMs` after the step before: reads and writes from then on (and a
    // read waiting at that moment) return -1, and it cannot be opened again.
    ScriptedPort& HangUp(std::uint64_t afterMs = 0);
    // From now on the unit sends a byte every `everyMs`, without end.
    ScriptedPort& Chatter(std::uint64_t everyMs = 1);
    // The next write takes only its first `count` bytes (a line that stopped taking bytes).
    ScriptedPort& TakeOnly(std::size_t count);

    // --- what happened ---
    // Empty when every step ran; else names the step the script is waiting at.
    std::string Unmet() const;
    // Every byte the port took, in order.
    const Bytes& Written() const { return written_; }
    // Virtual time (Elapsed) of the last write.
    std::uint64_t LastWriteAt() const { return lastWriteAt_; }
    // Bytes the unit sent that nobody read yet (chatter not counted).
    std::size_t Unread() const { return incoming_.size(); }
    int Opens() const { return opens_; }
    int Writes() const { return writes_; }
    int Reads() const { return reads_; }

    // --- SerialPort ---
    bool Open(const std::string& device) override;
    bool Configure(const std::string& lineSettings) override;
    std::ptrdiff_t Read(std::uint8_t* buf, std::size_t n) override;
    std::ptrdiff_t ReadAvailable(std::uint8_t* buf, std::size_t max, int waitMs) override;
    std::ptrdiff_t Write(const std::uint8_t* buf, std::size_t n) override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    const unit::OpenError& LastOpenError() const override { return error_; }

private:
    enum class Kind { Expect, Send, HangUp, Chatter, TakeOnly };
    struct Step {
        Kind kind;
        Bytes bytes;
        std::string what;
        std::uint64_t ms = 0;
        std::size_t count = 0;
    };
    struct Arrival {
        std::uint64_t at;
        std::uint8_t byte;
    };

    ScriptedPort& Add(Step step);
    // Runs the steps that need nothing more from the link.
    void RunSteps();
    std::uint64_t Now() const { return clock_.Elapsed(); }
    std::uint64_t From() const { return anchor_ > Now() ? anchor_ : Now(); }
    // The next byte on the line (scripted or chatter), if any.
    std::optional<std::uint64_t> NextArrival() const;
    std::uint8_t TakeByte();
    bool HungUpBy(std::uint64_t at) const { return hangUpAt_ && *hangUpAt_ <= at; }
    // False (after failing the test) once the virtual time runs far past any protocol limit:
    // a link that waits for ever then stops instead of hanging the suite.
    bool WithinHorizon();

    VirtualClock& clock_;
    std::deque<Step> steps_;
    std::size_t stepNumber_ = 1;  // of steps_.front(), counted from 1
    std::uint64_t anchor_ = 0;
    std::deque<Arrival> incoming_;
    std::optional<std::uint64_t> chatterNext_;
    std::uint64_t chatterEvery_ = 1;
    std::optional<std::uint64_t> hangUpAt_;
    std::optional<std::size_t> takeOnly_;
    Bytes pending_;  // written bytes not yet matched against an Expect step
    Bytes written_;
    std::uint64_t lastWriteAt_ = 0;
    bool open_ = false;
    bool pastHorizon_ = false;
    int opens_ = 0, writes_ = 0, reads_ = 0;
    unit::OpenError error_;
};

// A UnitLink on a ScriptedPort and a virtual clock, for table cases of the protocol.
struct ScriptedLink {
    explicit ScriptedLink(std::uint32_t startTick = 1000);
    VirtualClock clock;
    ScriptedPort* port;  // owned by link
    std::unique_ptr<unit::UnitLink> link;
};

}  // namespace zr415::test
