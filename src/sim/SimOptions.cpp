/*
 * Parses the simulator's command line into SimOptions. Options without values set flags, and every
 * other option consumes the next argument and checks it against its own range. Later options
 * override earlier ones, except --names, which appends. Helpers parse numbers with size suffixes,
 * fault-kind lists and initial stream lists. FaultPlan::Reach works out which exchange kinds a
 * configured fault can touch.
 */
#include "SimOptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace zr415::sim {
namespace {

// Decimal or 0x-hex, with an optional K or M (binary) suffix for sizes.
bool ParseNumber(const std::string& text, std::uint64_t max, std::uint64_t* out) {
    // Signs are refused up front because strtoull would accept them, wrapping a negative value.
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    errno = 0;
    char* end = nullptr;
    // Base 0 reads 0x as hex and a leading 0 as octal, so "010" is 8.
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Out-of-range input sets ERANGE, and no digits at all leave `end` at the start.
    if (errno != 0 || end == text.c_str()) return false;
    std::uint64_t mult = 1;
    if (*end == 'k' || *end == 'K') {
        mult = 1024;
        ++end;
    } else if (*end == 'm' || *end == 'M') {
        mult = 1024 * 1024;
        ++end;
    }
    // One suffix at most, with nothing after it: "16M" gives 16,777,216, but "16MB" fails.
    if (*end != '\0') return false;
    // The limit is checked by dividing before multiplying, so nothing overflows. With a 32-bit
    // maximum, 4294967295 / 1048576 = 4095, so "4095M" passes and "4096M" fails.
    if (v > max / mult) return false;
    *out = v * mult;
    return true;
}

// Each kind is a bit, and selectors OR them into a mask.
const struct {
    const char* word;
    ExchangeKind kind;
} kKindWords[] = {
    {"ping", ExchangeKind::Ping},         {"erase", ExchangeKind::Erase},
    {"05", ExchangeKind::Command05},      {"memory", ExchangeKind::Memory},
    {"limit", ExchangeKind::StreamLimit}, {"list", ExchangeKind::List},
    {"data", ExchangeKind::Data},         {"unknown", ExchangeKind::Unknown},
};

bool ParseSelector(const std::string& text, unsigned* out) {
    unsigned mask = 0;
    std::size_t start = 0;
    // `<=` makes empty text or a trailing comma yield an empty word, which matches nothing and
    // fails.
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string word =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool found = false;
        if (word == "any") {
            mask |= kAllExchanges;
            found = true;
        } else if (word == "command") {
            mask |= kAllButPing;
            found = true;
        }
        for (const auto& k : kKindWords) {
            if (word == k.word) {
                mask |= static_cast<unsigned>(k.kind);
                found = true;
            }
        }
        if (!found) return false;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    *out = mask;
    // The mask is written out even when it is 0, which counts as failure.
    return mask != 0;
}

// NAME or NAME:SIZE, separated by commas.
bool ParseNames(const std::string& text, std::vector<InitialStream>* out) {
    // Unlike the selector, empty text adds nothing and succeeds, and a trailing comma is allowed;
    // a leading or doubled comma gives an empty name and fails.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        InitialStream s;
        std::size_t colon = item.find(':');
        s.name = item.substr(0, colon);
        // Without a size, a stream is as long as its name.
        s.size = static_cast<std::uint32_t>(s.name.size());
        if (colon != std::string::npos) {
            std::uint64_t size = 0;
            if (!ParseNumber(item.substr(colon + 1), std::numeric_limits<std::uint32_t>::max(),
                             &size))
                return false;
            s.size = static_cast<std::uint32_t>(size);
        }
        // A name travels in a line-feed separated, zero-terminated reply.
        if (s.name.empty() || s.name.find_first_of(std::string("\n\0", 2)) != std::string::npos)
            return false;
        out->push_back(s);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

}  // namespace

// Gives the kinds the configured faults can hit, limited to the selector. Any of the general
// faults makes every kind eligible; garbling touches only the three reply kinds, and hang-up only
// data. For example, --garble-reply with --fault-on ping,memory reaches only Memory, and with no
// fault set the result is 0.
unsigned FaultPlan::Reach() const {
    const unsigned replies = static_cast<unsigned>(ExchangeKind::Memory) |
                             static_cast<unsigned>(ExchangeKind::StreamLimit) |
                             static_cast<unsigned>(ExchangeKind::List);
    unsigned kinds = 0;
    if (failCode || ackByte || noAck || lateAckMs || slowReplyMs || truncateReply || staleBytes)
        kinds = kAllExchanges;
    if (garbleReply) kinds |= replies;
    if (hangupAfter) kinds |= static_cast<unsigned>(ExchangeKind::Data);
    return selector & kinds;
}

const char* SimUsage() {
    return "Usage: zr415-sim [OPTIONS]\n"
           "Simulates a ZR415 unit on a pseudo-terminal. Prints the terminal's path on the first\n"
           "line of standard output and answers there until SIGTERM or SIGINT.\n"
           "\n"
           "  --link PATH          also make PATH a symbolic link to the terminal\n"
           "  --total BYTES        total memory (default 16M; K and M suffixes allowed)\n"
           "  --free BYTES         report this much free memory (default: total minus streams)\n"
           "  --limit N            most bitstreams the unit holds (default 32)\n"
           "  --names A,B:SIZE     initial bitstreams when the store is empty\n"
           "  --store DIR          keep the bitstreams in DIR across runs\n"
           "  --pace               receive and send at 11,520 bytes/s (115200 baud 8N1)\n"
           "  --log FILE           write what the unit receives to FILE\n"
           "  --idle MS            silence that ends a bitstream transfer (default 200)\n"
           "  --erase-ms MS        time an erase takes (default 0)\n"
           "  --units N            serve N units, each on its own terminal, one path a line;\n"
           "                       the Nth uses --store DIR/unitN, --log FILE.N, --link PATHN\n"
           "  --version, --help\n"
           "\n"
           "Faults (aimed with --fault-on, by default at the first exchange that is not a ping):\n"
           "  --fail CODE          answer with error code CODE (1..19) instead of success\n"
           "  --ack-byte BYTE      send BYTE as the acknowledgement (a foreign acknowledgement)\n"
           "  --late-ack MS        hold the acknowledgement back for MS milliseconds\n"
           "  --no-ack             never send the acknowledgement\n"
           "  --garble-reply       reply text of the right length that is not a number\n"
           "  --slow-reply MS      pause MS milliseconds before each byte of a reply text\n"
           "  --truncate-reply N   send only N bytes of a reply (acknowledgement included)\n"
           "  --stale N            leave N junk bytes on the line after the exchange, and at "
           "start\n"
           "  --hangup-after N     hang up after N bytes of a bitstream transfer and exit\n"
           "  --chatter            send junk all the time: the line never goes quiet\n"
           "  --fault-on KINDS     comma list of ping, erase, 05, memory, limit, list, data,\n"
           "                       unknown, command (all but ping), any\n"
           "  --fault-skip N       answer the first N matching exchanges normally\n"
           "  --fault-count N      exchanges the fault hits (default 1, 0 for every one)\n";
}

ParseOutcome ParseSimOptions(int argc, const char* const* argv, SimOptions* o, std::string* error) {
    const std::uint64_t u32 = std::numeric_limits<std::uint32_t>::max();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Help and version return as soon as they are seen, whatever follows.
        if (a == "--help" || a == "-h") return ParseOutcome::Help;
        if (a == "--version") return ParseOutcome::Version;
        if (a == "--pace") {
            o->pace = true;
            continue;
        }
        if (a == "--chatter") {
            o->chatter = true;
            continue;
        }
        if (a == "--garble-reply") {
            o->fault.garbleReply = true;
            continue;
        }
        if (a == "--no-ack") {
            o->fault.noAck = true;
            continue;
        }
        // Both a valued option given last and a stray word given last land here. A stray word that
        // is not last takes the next argument as its value and fails below as an unknown option.
        if (i + 1 >= argc) {
            *error = a.rfind("--", 0) == 0 ? "option " + a + " needs a value or is unknown"
                                           : "unexpected argument '" + a + "'";
            return ParseOutcome::Error;
        }
        std::string v = argv[++i];
        std::uint64_t n = 0;
        // Sets `n` on success; on failure it writes a generic message naming the value and the
        // option.
        auto number = [&](std::uint64_t max) {
            if (ParseNumber(v, max, &n)) return true;
            *error = "bad value '" + v + "' for " + a;
            return false;
        };
        if (a == "--link") {
            o->linkPath = v;
        } else if (a == "--store") {
            o->storeDir = v;
        } else if (a == "--log") {
            o->logPath = v;
        } else if (a == "--total") {
            if (!number(u32)) return ParseOutcome::Error;
            o->totalBytes = static_cast<std::uint32_t>(n);
        } else if (a == "--free") {
            if (!number(u32)) return ParseOutcome::Error;
            o->freeBytes = static_cast<std::uint32_t>(n);
        } else if (a == "--limit") {
            if (!number(u32)) return ParseOutcome::Error;
            o->streamLimit = static_cast<std::uint32_t>(n);
        } else if (a == "--units") {
            // The range 0..64 with 0 refused leaves 1..64; the specific message replaces the
            // generic one.
            if (!number(64) || n == 0) {
                *error = "bad value '" + v + "' for --units (1 to 64)";
                return ParseOutcome::Error;
            }
            o->units = static_cast<unsigned>(n);
        } else if (a == "--idle") {
            // Allows 1..60000 ms; 0 is refused.
            if (!number(60000) || n == 0) {
                *error = "bad value '" + v + "' for --idle";
                return ParseOutcome::Error;
            }
            o->idleMs = static_cast<unsigned>(n);
        } else if (a == "--erase-ms") {
            if (!number(600000)) return ParseOutcome::Error;
            o->eraseMs = static_cast<unsigned>(n);
        } else if (a == "--names") {
            if (!ParseNames(v, &o->names)) {
                *error = "bad --names list '" + v + "'";
                return ParseOutcome::Error;
            }
        } else if (a == "--fail") {
            // Allows only codes 1..19.
            if (!number(19) || n == 0) {
                *error = "--fail takes an error code from 1 to 19";
                return ParseOutcome::Error;
            }
            o->fault.failCode = static_cast<std::uint8_t>(n);
        } else if (a == "--ack-byte") {
            // Any byte 0..255 is stored, but Reach counts 0 as no acknowledgement fault.
            if (!number(255)) return ParseOutcome::Error;
            o->fault.ackByte = static_cast<std::uint8_t>(n);
        } else if (a == "--late-ack") {
            if (!number(600000)) return ParseOutcome::Error;
            o->fault.lateAckMs = static_cast<unsigned>(n);
        } else if (a == "--slow-reply") {
            if (!number(60000)) return ParseOutcome::Error;
            o->fault.slowReplyMs = static_cast<unsigned>(n);
        } else if (a == "--truncate-reply") {
            // Caps at 1,048,576 bytes.
            if (!number(1u << 20)) return ParseOutcome::Error;
            o->fault.truncateReply = static_cast<std::size_t>(n);
        } else if (a == "--stale") {
            // Caps at 65,536 bytes.
            if (!number(1u << 16)) return ParseOutcome::Error;
            o->fault.staleBytes = static_cast<std::size_t>(n);
        } else if (a == "--hangup-after") {
            if (!number(u32)) return ParseOutcome::Error;
            // 0 leaves hangupAfter unset, which Reach counts as no hang-up.
            o->fault.hangupAfter = static_cast<std::size_t>(n);
        } else if (a == "--fault-on") {
            // A list with an unknown word leaves the selector as it was.
            if (!ParseSelector(v, &o->fault.selector)) {
                *error = "bad --fault-on list '" + v + "'";
                return ParseOutcome::Error;
            }
        } else if (a == "--fault-skip") {
            if (!number(u32)) return ParseOutcome::Error;
            o->fault.skip = static_cast<unsigned>(n);
        } else if (a == "--fault-count") {
            if (!number(u32)) return ParseOutcome::Error;
            // Per the usage text, 0 means every matching exchange.
            o->fault.count = static_cast<unsigned>(n);
        } else {
            *error = "unknown option '" + a + "'";
            return ParseOutcome::Error;
        }
    }
    return ParseOutcome::Run;
}

}  // namespace zr415::sim
