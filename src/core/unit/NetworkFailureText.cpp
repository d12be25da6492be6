#include "core/unit/NetworkFailureText.h"

namespace zr415::unit {

namespace {

// The detail after the last colon of the channel's own text ("... is not a network port
// name: the port number is missing"), or "".
std::string DetailOf(const std::string& text) {
    const auto colon = text.rfind(": ");
    return colon == std::string::npos ? std::string() : text.substr(colon + 2);
}

}  // namespace

std::string NetworkFailureText(const OpenError& e, const std::string& device) {
    const std::string url = !e.device.empty() ? e.device : device;
    switch (e.reason) {
        case OpenFailure::BadAddress: {
            const std::string why = DetailOf(e.text);
            return url + " is not a network port name" + (why.empty() ? "" : " (" + why + ")") +
                   ". Write it as rfc2217://HOST:PORT or socket://HOST:PORT.";
        }
        case OpenFailure::NoAddress: {
            // Built by appending: GCC 12 at -O3 reports a false overlap in "x" + temporary.
            std::string text = "The host name of " + url + " does not resolve";
            if (const std::size_t open = e.text.find('('); open != std::string::npos) {
                text += ' ';
                text.append(e.text, open);
            }
            return text + ". Check the name, or use the server's IP address.";
        }
        case OpenFailure::Refused:
            return "Nothing listens at " + url +
                   " (the connection was refused). Check that the serial server runs and that "
                   "the port number is the one it serves the ZR415 on.";
        case OpenFailure::Unreachable:
            return "There is no route to the host of " + url +
                   ". Check the address and the network connection to the serial server.";
        case OpenFailure::NoAnswer:
            return "The serial server at " + url +
                   " did not answer in time. Check the address, that the server is switched "
                   "on, and that no firewall holds the connection back.";
        case OpenFailure::ServerClosed:
            if (!e.serverLine.empty())
                return "The serial server at " + url + " closed the connection, saying \"" +
                       e.serverLine +
                       "\". Check that no other client holds that port and that the server "
                       "can open its serial device, then try again.";
            return "The serial server at " + url +
                   " closed the connection. Check that the server still runs and that no other "
                   "client took the port, then try again.";
        case OpenFailure::LineRefused:
            return "The serial server at " + url +
                   " refused the line settings (115200 baud, 8 data bits, no parity, 1 stop "
                   "bit). Check that it lets clients set the line and that its serial device "
                   "takes these settings.";
        case OpenFailure::NotRfc2217:
            return url +
                   " is not an RFC 2217 server (it refused the COM port option). Use "
                   "socket:// for a raw TCP port, or enable RFC 2217 on the server "
                   "(telnet(rfc2217) in ser2net).";
        default:
            break;
    }
    std::string what = e.text.empty() ? "cannot connect to " + url : e.text;
    if (what[0] >= 'a' && what[0] <= 'z') what[0] = static_cast<char>(what[0] - 'a' + 'A');
    return what + ". Check the address of the serial server.";
}

std::string NetworkFailureBrief(const OpenError& e) {
    switch (e.reason) {
        case OpenFailure::BadAddress:
            return "not a network port name";
        case OpenFailure::NoAddress:
            return "host name does not resolve";
        case OpenFailure::Refused:
            return "nothing listening";
        case OpenFailure::Unreachable:
            return "no route to host";
        case OpenFailure::NoAnswer:
            return "no answer";
        case OpenFailure::ServerClosed:
            return e.serverLine.empty() ? "closed by the server"
                                        : "closed by the server: " + e.serverLine;
        case OpenFailure::LineRefused:
            return "line settings refused";
        case OpenFailure::NotRfc2217:
            return "not an RFC 2217 server";
        default:
            return "cannot connect";
    }
}

}  // namespace zr415::unit
