#pragma once

#include <string>

namespace zr415::unit {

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
