#pragma once

#include <string>

namespace zr415::unit {

// A serial port on a serial-over-network server, named as a device: "rfc2217://HOST:PORT"
// (Telnet with the COM port option: we set the line) or "socket://HOST:PORT" (raw TCP: the
// server sets the line). HOST is a name, an IPv4 address or a bracketed IPv6 address.
struct NetworkDevice {
    enum class Scheme { Socket, Rfc2217 };
    Scheme scheme = Scheme::Socket;
    std::string host;  // without the brackets of an IPv6 address
    int port = 0;      // 1..65535
};

// True when `device` starts with one of the schemes (in any case), well formed or not: such a
// string is meant as a network port, never as a path.
bool LooksLikeNetworkDevice(const std::string& device);

// Parses a network device string. False, with `why` (when given) saying what is wrong, for a
// string that is not one or is malformed.
bool ParseNetworkDevice(const std::string& device, NetworkDevice* out, std::string* why = nullptr);

}  // namespace zr415::unit
