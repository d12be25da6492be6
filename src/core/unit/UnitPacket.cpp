/*
 * Builds and recognises the fixed 30-byte command packet; FixedByte is the one table of pinned
 * values, used by BuildPacket to fill a packet and by ScanPacket to judge received bytes, so both
 * sides share one layout.
 */
#include "core/unit/UnitPacket.h"

#include <cstring>

namespace zr415::unit {

namespace {

// The value a fixed byte must have, or -1 for the bytes that vary (model, code, check byte).
int FixedByte(std::size_t i) {
    // Byte 0 is pinned to the value of kCheckByteOffset (26); offsets not named here, such as byte
    // 1 and bytes 7 to 12, are pinned to zero.
    if (i == 0) return static_cast<int>(kCheckByteOffset);
    if (i >= kModelOffset && i < kModelOffset + kModelSize) return -1;
    if (i == kCommandOffset || i == kCheckByteOffset) return -1;
    if (i >= kTagOffset && i < kTagOffset + 3)
        return static_cast<unsigned char>(kCommandTag[i - kTagOffset]);
    return 0;
}

}  // namespace

std::uint8_t ComputeCheckByte(std::span<const std::uint8_t> first26) {
    unsigned sum = 0;
    for (std::size_t i = 0; i < first26.size() && i < kCheckByteOffset; ++i) sum += first26[i];
    // The outer modulo turns a sum already at 0 into 0 rather than 256; a sum of 300 leaves 44 and
    // gives a check byte of 212.
    return static_cast<std::uint8_t>((256u - (sum % 256u)) % 256u);
}

PacketBytes BuildPacket(std::uint8_t code) {
    PacketBytes p{};
    for (std::size_t i = 0; i < kPacketSize; ++i) {
        int fixed = FixedByte(i);
        if (fixed >= 0) p[i] = static_cast<std::uint8_t>(fixed);
    }
    std::memcpy(&p[kModelOffset], kModelName, kModelSize);
    p[kCommandOffset] = code;
    // Computed last because it depends on every byte before it; bytes 27 to 29 stay zero, so the
    // whole packet sums to 0.
    p[kCheckByteOffset] =
        ComputeCheckByte(std::span<const std::uint8_t>(p.data(), kCheckByteOffset));
    return p;
}

bool IsKnownCommand(std::uint8_t code) {
    switch (static_cast<UnitCommand>(code)) {
        case UnitCommand::EraseAll:
        case UnitCommand::Command05:
        case UnitCommand::QueryMemory:
        case UnitCommand::ListBitstreams:
        case UnitCommand::Ping:
        case UnitCommand::QueryStreamLimit:
            return true;
    }
    return false;
}

PacketScan ScanPacket(std::span<const std::uint8_t> bytes, PacketFields* fields) {
    std::size_t n = bytes.size() < kPacketSize ? bytes.size() : kPacketSize;
    for (std::size_t i = 0; i < n; ++i) {
        int fixed = FixedByte(i);
        // A wrong fixed byte yields NotAPacket even when fewer than 30 bytes have arrived.
        if (fixed >= 0 && bytes[i] != fixed) return PacketScan::NotAPacket;
    }
    if (n < kPacketSize) return PacketScan::NeedMore;
    if (fields != nullptr) {
        unsigned sum = 0;
        for (std::size_t i = 0; i < kPacketSize; ++i) sum += bytes[i];
        fields->code = bytes[kCommandOffset];
        fields->model.assign(reinterpret_cast<const char*>(&bytes[kModelOffset]), kModelSize);
        fields->modelMatches = fields->model == kModelName;
        fields->checkValid = sum % 256u == 0;
    }
    return PacketScan::Complete;
}

}  // namespace zr415::unit
