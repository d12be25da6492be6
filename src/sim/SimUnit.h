#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "SimLine.h"
#include "SimOptions.h"
#include "core/unit/UnitPacket.h"

namespace zr415::sim {

class SimLog;
class SimPty;
class SimStore;

// Error codes the simulated unit reports on its own account.
inline constexpr std::uint8_t kErrUnknownCommand = 1;
inline constexpr std::uint8_t kErrBadPacket = 2;
inline constexpr std::uint8_t kErrMemoryFull = 6;
inline constexpr std::uint8_t kErrStreamLimit = 7;
inline constexpr std::uint8_t kErrStoreFailed = 9;

// The unit's side of the protocol: reads packets and bitstream bytes from the line and
// answers them, with the faults the options ask for.
class SimUnit {
public:
    SimUnit(const SimOptions& options, SimStore& store, SimLine& line, SimLog& log, SimPty& pty);

    enum class End { Stopped, HungUp };
    End Run();

    // Free memory as the unit reports it.
    std::uint32_t FreeBytes() const;

private:
    void OnBytes(std::span<const std::uint8_t> bytes);
    void ProcessPending();
    void HandlePacket(const unit::PacketFields& fields, std::span<const std::uint8_t> packet);
    void StartData();
    void AppendData(std::span<const std::uint8_t> bytes);
    void FinishData();
    void Answer(ExchangeKind kind, std::vector<std::uint8_t> reply, std::uint8_t ack, bool faulted);
    bool TakeFault(ExchangeKind kind);
    void SendStale();
    bool Waiting() const { return receiving_ || !pending_.empty(); }

    const SimOptions& options_;
    SimStore& store_;
    SimLine& line_;
    SimLog& log_;
    SimPty& pty_;

    std::vector<std::uint8_t> pending_;  // bytes not yet understood
    bool afterPing_ = false;             // the last exchange was a ping: raw data may follow
    bool receiving_ = false;             // inside a bitstream transfer
    bool dataFaulted_ = false;
    std::vector<std::uint8_t> head_;  // first bytes of the transfer, for its name
    SimClock::time_point lastRx_{};
    unsigned matches_ = 0;
    unsigned hits_ = 0;
    std::optional<std::uint64_t> freeOverride_;
    std::uint64_t generated_ = 0;
    bool hungUp_ = false;
};

}  // namespace zr415::sim
