#include "core/unit/NetworkDevice.h"

#include <cctype>
#include <cstdint>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::unit {

namespace {

constexpr const char* kSocketScheme = "socket://";
constexpr const char* kRfc2217Scheme = "rfc2217://";
// Longer than any host name the resolver takes (253) with room for an IPv6 literal.
constexpr std::size_t kMaxHostLength = 255;

// Lowercases only `text`, so `prefix` must already be lowercase, as both scheme constants are.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool Fail(std::string* why, std::uint32_t text) {
    if (why != nullptr) *why = res::Text(text);
    return false;
}

// An empty host passes here and is rejected after the split.
bool ValidHostName(const std::string& host) {
    for (unsigned char c : host)
        if (!std::isalnum(c) && c != '-' && c != '.' && c != '_') return false;
    return true;
}

bool ValidIpv6Literal(const std::string& host) {
    // A zone index ("%eth0") may follow the address.
    const auto zone = host.find('%');
    const std::string address = host.substr(0, zone);
    if (address.find(':') == std::string::npos) return false;
    for (unsigned char c : address)
        if (!std::isxdigit(c) && c != ':' && c != '.') return false;
    if (zone == std::string::npos) return true;
    if (zone + 1 == host.size()) return false;
    for (unsigned char c : host.substr(zone + 1))
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

}  // namespace

bool LooksLikeNetworkDevice(const std::string& device) {
    return StartsWithNoCase(device, kSocketScheme) || StartsWithNoCase(device, kRfc2217Scheme);
}

bool ParseNetworkDevice(const std::string& device, NetworkDevice* out, std::string* why) {
    NetworkDevice d;
    std::string rest;
    if (StartsWithNoCase(device, kSocketScheme)) {
        d.scheme = NetworkDevice::Scheme::Socket;
        rest = device.substr(std::char_traits<char>::length(kSocketScheme));
    } else if (StartsWithNoCase(device, kRfc2217Scheme)) {
        d.scheme = NetworkDevice::Scheme::Rfc2217;
        rest = device.substr(std::char_traits<char>::length(kRfc2217Scheme));
    } else {
        return Fail(why, res::sid::kNetNameNoScheme);
    }
    // Nothing may follow the port but an optional closing slash.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();

    std::string portText;
    // "[::1]:4000" gives host "::1" and port text "4000". A missing ':' right after ']' means no
    // port.
    if (!rest.empty() && rest[0] == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) return Fail(why, res::sid::kNetNameIpv6Open);
        d.host = rest.substr(1, close - 1);
        if (!ValidIpv6Literal(d.host)) return Fail(why, res::sid::kNetNameNotIpv6);
        if (close + 1 >= rest.size() || rest[close + 1] != ':')
            return Fail(why, res::sid::kNetNameNoPort);
        portText = rest.substr(close + 2);
    } else {
        // The split is at the last colon, so "a:b:4000" leaves host "a:b". That host is rejected
        // as an unbracketed IPv6 address.
        const auto colon = rest.rfind(':');
        if (colon == std::string::npos) return Fail(why, res::sid::kNetNameNoPort);
        d.host = rest.substr(0, colon);
        if (d.host.find(':') != std::string::npos) return Fail(why, res::sid::kNetNameIpv6Bare);
        if (!ValidHostName(d.host)) return Fail(why, res::sid::kNetNameBadHost);
        portText = rest.substr(colon + 1);
    }
    if (d.host.empty()) return Fail(why, res::sid::kNetNameNoHost);
    if (d.host.size() > kMaxHostLength) return Fail(why, res::sid::kNetNameHostTooLong);
    // At most five digits keeps the sum at or below 99999, so `port` cannot overflow. Leading
    // zeros are accepted: "08080" gives 8080.
    if (portText.empty() || portText.size() > 5) return Fail(why, res::sid::kNetNamePortRange);
    int port = 0;
    for (unsigned char c : portText) {
        if (!std::isdigit(c)) return Fail(why, res::sid::kNetNamePortRange);
        port = port * 10 + (c - '0');
    }
    // Rejects port 0 and five-digit values above 65535.
    if (port < 1 || port > 65535) return Fail(why, res::sid::kNetNamePortRange);
    d.port = port;
    if (out != nullptr) *out = d;
    return true;
}

}  // namespace zr415::unit
