#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/unit/LineSettings.h"

namespace zr415::sim {

// The kinds of exchange a client can start; faults are aimed at them.
enum class ExchangeKind : unsigned {
    Ping = 1u << 0,
    Erase = 1u << 1,
    Command05 = 1u << 2,
    Memory = 1u << 3,
    StreamLimit = 1u << 4,
    List = 1u << 5,
    Data = 1u << 6,
    Unknown = 1u << 7,
};

inline constexpr unsigned kAllExchanges = 0xFFu;
inline constexpr unsigned kAllButPing = kAllExchanges & ~static_cast<unsigned>(ExchangeKind::Ping);

// What goes wrong with the exchanges a fault selects. Every field off means a well-behaved unit.
struct FaultPlan {
    unsigned selector = kAllButPing;       // exchanges the fault may hit
    unsigned skip = 0;                     // matching exchanges answered normally first
    unsigned count = 1;                    // matching exchanges hit; 0 means every one
    std::optional<std::uint8_t> failCode;  // the unit reports this error code instead of success
    std::optional<std::uint8_t> ackByte;   // the acknowledgement byte is replaced by this one
    bool noAck = false;                    // the acknowledgement is never sent
    bool garbleReply = false;              // reply text of the right length that does not parse
    unsigned lateAckMs = 0;                // the acknowledgement is held back this long
    unsigned slowReplyMs = 0;              // pause before each byte of a reply text
    std::optional<std::size_t> truncateReply;  // only this many bytes of the reply, then nothing
    std::size_t staleBytes = 0;  // junk left on the line after the exchange (and at start)
    std::optional<std::size_t> hangupAfter;  // hang up after this many bytes of a transfer
    // The exchanges the fault can hit: the selected ones that the faults asked for can change,
    // so that a transfer-only fault is not used up by the queries before the transfer.
    unsigned Reach() const;
};

struct InitialStream {
    std::string name;
    std::uint32_t size = 0;
};

struct SimOptions {
    std::string linkPath;                    // --link: symlink placed at this path
    std::uint32_t totalBytes = 16u << 20;    // --total
    std::optional<std::uint32_t> freeBytes;  // --free: reported instead of the derived figure
    std::uint32_t streamLimit = 32;          // --limit
    std::vector<InitialStream> names;        // --names: content when the store is empty
    std::string storeDir;                    // --store: streams kept across runs
    bool pace = false;                       // --pace: the line rate of 115200 8N1
    std::string logPath;                     // --log: what the unit received
    unsigned idleMs = 200;                   // --idle: line silence that ends a transfer
    unsigned eraseMs = 0;                    // --erase-ms: time an erase takes
    bool chatter = false;                    // --chatter: the line never goes quiet
    unsigned units = 1;                      // --units: units served, each on its own terminal
    FaultPlan fault;
};

using unit::kLineBytesPerSecond;

enum class ParseOutcome { Run, Help, Version, Error };

// Reads the command line. On Error, `error` says what was wrong.
ParseOutcome ParseSimOptions(int argc, const char* const* argv, SimOptions* options,
                             std::string* error);

// The text --help prints.
const char* SimUsage();

}  // namespace zr415::sim
