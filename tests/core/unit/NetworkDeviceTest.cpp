// Network device strings: which are ports on a serial server, and what is wrong with the rest.
#include <gtest/gtest.h>

#include <string>

#include "core/settings/PortMap.h"
#include "core/unit/NetworkDevice.h"

namespace zr415::unit {
namespace {

// Accepted: a scheme in any case, one trailing slash, and bracketed IPv6 hosts, which come back
// without brackets and keep a %zone. Rejected: a missing or empty host or port, a port outside
// 1..65535 or with non-digits, unbracketed or unclosed IPv6, a bracketed IPv4 address, a space in
// the host, a path after the port, an unknown scheme, and a plain device path.
TEST(NetworkDevice, ParsesSchemeHostAndPort) {
    using S = NetworkDevice::Scheme;
    struct Case {
        const char* text;
        bool ok;
        S scheme;
        const char* host;
        int port;
    } cases[] = {
        {"rfc2217://127.0.0.1:2000", true, S::Rfc2217, "127.0.0.1", 2000},
        {"socket://localhost:65535", true, S::Socket, "localhost", 65535},
        {"RFC2217://rack-7.lab.example:7001/", true, S::Rfc2217, "rack-7.lab.example", 7001},
        {"socket://[::1]:4001", true, S::Socket, "::1", 4001},
        {"rfc2217://[fe80::1%eth0]:1", true, S::Rfc2217, "fe80::1%eth0", 1},
        {"rfc2217://127.0.0.1", false, S::Socket, "", 0},
        {"rfc2217://:2000", false, S::Socket, "", 0},
        {"rfc2217://host:0", false, S::Socket, "", 0},
        {"rfc2217://host:65536", false, S::Socket, "", 0},
        {"rfc2217://host:20x0", false, S::Socket, "", 0},
        {"socket://::1:4001", false, S::Socket, "", 0},
        {"socket://[::1:4001", false, S::Socket, "", 0},
        {"socket://[127.0.0.1]:4001", false, S::Socket, "", 0},
        {"socket://ho st:1", false, S::Socket, "", 0},
        {"socket://host:1/path", false, S::Socket, "", 0},
        {"telnet://host:23", false, S::Socket, "", 0},
        {"/dev/ttyUSB0", false, S::Socket, "", 0},
    };
    // Fresh output variables for each case. Scheme, host and port are checked only on success; on
    // failure the reason text must not be empty.
    for (const auto& c : cases) {
        NetworkDevice d;
        std::string why;
        EXPECT_EQ(ParseNetworkDevice(c.text, &d, &why), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(d.scheme, c.scheme) << c.text;
            EXPECT_EQ(d.host, c.host) << c.text;
            EXPECT_EQ(d.port, c.port) << c.text;
        } else {
            EXPECT_FALSE(why.empty()) << c.text;
        }
    }
}

TEST(NetworkDevice, ThePortMapTakesWellFormedUrlsAndPathsOnly) {
    EXPECT_TRUE(settings::PortMap::IsValidDevicePath("rfc2217://127.0.0.1:2000"));
    EXPECT_TRUE(settings::PortMap::IsValidDevicePath("socket://[::1]:2000"));
    EXPECT_TRUE(settings::PortMap::IsValidDevicePath("/dev/ttyUSB0"));
    EXPECT_FALSE(settings::PortMap::IsValidDevicePath("rfc2217://127.0.0.1"));
    EXPECT_FALSE(settings::PortMap::IsValidDevicePath("telnet://127.0.0.1:23"));
    EXPECT_TRUE(LooksLikeNetworkDevice("Socket://x"));
    EXPECT_FALSE(LooksLikeNetworkDevice("/dev/socket://x"));
}

}  // namespace
}  // namespace zr415::unit
