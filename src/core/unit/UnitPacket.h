#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace zr415::unit {

// Every command is one 30-byte packet of the same layout; see docs/protocol.md.
inline constexpr std::size_t kPacketSize = 30;
inline constexpr std::size_t kModelOffset = 2;
inline constexpr std::size_t kModelSize = 5;
inline constexpr std::size_t kCommandOffset = 13;
inline constexpr std::size_t kTagOffset = 14;
inline constexpr std::size_t kCheckByteOffset = 26;
inline constexpr char kModelName[] = "ZR415";
inline constexpr char kCommandTag[] = "CMD";

// The command codes the tool knows.
enum class UnitCommand : std::uint8_t {
    EraseAll = 0x04,
    Command05 = 0x05,
    QueryMemory = 0x08,
    ListBitstreams = 0x09,
    Ping = 0x0A,
    QueryStreamLimit = 0x0B,
};

// The one-byte acknowledgement a unit sends for success.
inline constexpr std::uint8_t kAckOk = 0x4C;

using PacketBytes = std::array<std::uint8_t, kPacketSize>;

// The check byte for bytes 0..25 of a packet: the value that makes all 30 bytes sum to 0
// modulo 256 (the bytes after it are zero).
std::uint8_t ComputeCheckByte(std::span<const std::uint8_t> first26);

// The packet for any command code, with the model name and a correct check byte.
PacketBytes BuildPacket(std::uint8_t code);
inline PacketBytes BuildPacket(UnitCommand command) {
    return BuildPacket(static_cast<std::uint8_t>(command));
}

// True when `code` is one of the UnitCommand values.
bool IsKnownCommand(std::uint8_t code);

// What a receiver (the simulator, a trace reader) learns from the bytes at the start of a stream.
enum class PacketScan {
    NeedMore,    // every byte so far fits the layout; fewer than 30 bytes
    NotAPacket,  // a byte that the layout fixes has another value
    Complete,    // 30 bytes that fit the layout; see PacketFields
};

struct PacketFields {
    std::uint8_t code = 0;      // byte 13
    std::string model;          // bytes 2..6 as sent
    bool modelMatches = false;  // the model is "ZR415"
    bool checkValid = false;    // all 30 bytes sum to 0 modulo 256
};

// Looks at the first (up to) 30 bytes of `bytes`. The fixed bytes (0x1A, the zero runs and
// "CMD") decide whether it is a packet at all; the model and check byte are reported in
// `fields` (filled only for Complete) so a receiver can decide how to answer them.
PacketScan ScanPacket(std::span<const std::uint8_t> bytes, PacketFields* fields);

}  // namespace zr415::unit
