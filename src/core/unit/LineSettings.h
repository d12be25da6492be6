#pragma once

#include <string>

namespace zr415::unit {

// The unit's line: 115200 baud, 8 data bits, no parity, 1 stop bit, so 10 bits a byte on the
// wire and 11,520 bytes a second at most.
inline constexpr int kUnitBaud = 115200;
inline constexpr unsigned kLineBytesPerSecond = kUnitBaud / 10;

struct LineSettings {
    int baud = 0;
    char parity = 'N';  // 'N', 'E' or 'O'
    int dataBits = 8;   // 5..8
    int stopBits = 1;   // 1 or 2
};

// Parses "baud=%d parity=N data=8 stop=1": space-separated key=value pairs, keys in any order
// and case, each at most once; baud is required, the others default to N, 8 and 1. The baud
// rate is checked against the device when it is applied. False for anything else.
bool ParseLineSettings(const std::string& text, LineSettings* out);

// The string UnitLink keeps for a baud rate.
std::string FormatLineSettings(int baud);

}  // namespace zr415::unit
