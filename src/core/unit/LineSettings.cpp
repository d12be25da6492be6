/*
 * Parses and formats the text form of a serial line's settings. ParseLineSettings fills a local
 * copy and writes *out only when the whole text is valid. FormatLineSettings writes the fixed
 * no-parity, 8-bit, 1-stop form, which the parser reads back.
 */
#include "core/unit/LineSettings.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace zr415::unit {

namespace {

// At most nine digits, so the value cannot overflow an int; signs and spaces fail.
bool ParseInt(const std::string& s, int* out) {
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        v = v * 10 + (c - '0');
    }
    *out = v;
    return true;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

bool ParseLineSettings(const std::string& text, LineSettings* out) {
    LineSettings ls;
    bool seenBaud = false, seenParity = false, seenData = false, seenStop = false;
    std::istringstream in(text);
    std::string token;
    // operator>> splits on any whitespace, so tabs and repeated spaces also separate the pairs.
    while (in >> token) {
        std::size_t eq = token.find('=');
        // Each token needs a non-empty key and value around its first '='; both "baud=" and
        // "=9600" fail.
        if (eq == std::string::npos || eq == 0 || eq + 1 == token.size()) return false;
        std::string key = Lower(token.substr(0, eq));
        std::string value = token.substr(eq + 1);
        if (key == "baud") {
            // baud=0 is refused; this code checks the rate against no list of rates.
            if (seenBaud || !ParseInt(value, &ls.baud) || ls.baud <= 0) return false;
            seenBaud = true;
        } else if (key == "parity") {
            if (seenParity || value.size() != 1) return false;
            // The case of the parity letter does not matter, so parity=e gives 'E'.
            char p = static_cast<char>(std::toupper(static_cast<unsigned char>(value[0])));
            if (p != 'N' && p != 'E' && p != 'O') return false;
            ls.parity = p;
            seenParity = true;
        } else if (key == "data") {
            if (seenData || !ParseInt(value, &ls.dataBits) || ls.dataBits < 5 || ls.dataBits > 8)
                return false;
            seenData = true;
        } else if (key == "stop") {
            if (seenStop || (value != "1" && value != "2")) return false;
            ls.stopBits = value[0] - '0';
            seenStop = true;
        } else {
            return false;
        }
    }
    // Empty text has no baud and so fails; on any failure *out is left untouched.
    if (!seenBaud) return false;
    *out = ls;
    return true;
}

std::string FormatLineSettings(int baud) {
    char text[64];
    std::snprintf(text, sizeof text, "baud=%d parity=N data=8 stop=1", baud);
    return text;
}

}  // namespace zr415::unit
