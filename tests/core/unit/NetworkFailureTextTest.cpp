// What the user is told when a network port fails: the URL, the cause, what to check.
#include <gtest/gtest.h>

#include <string>

#include "core/unit/LinkFailureText.h"

namespace zr415::unit {
namespace {

// Each network failure reason gets a full sentence from LinkFailureText and a short phrase from
// OpenFailureBrief. For BadAddress and NoAddress, the detail from text appears in parentheses,
// with the URL or "the host name of <URL>" as the subject. ServerClosed quotes serverLine in both
// forms when it is set; without it, the sentence gives other advice. LineRefused spells out the
// line settings it asked for.
TEST(NetworkFailureText, NamesTheUrlTheCauseAndWhatToCheck) {
    const std::string url = "rfc2217://rack7.lab:3001";
    struct Case {
        OpenFailure reason;
        const char* text;
        const char* serverLine;
        const char* sentence;
        const char* brief;
    } cases[] = {
        {OpenFailure::BadAddress, "x is not a network port name: the port is not 1 to 65535", "",
         "rfc2217://rack7.lab:3001 is not a network port name (the port is not 1 to 65535). "
         "Write it as rfc2217://HOST:PORT or socket://HOST:PORT.",
         "not a network port name"},
        {OpenFailure::NoAddress,
         "the host name rack7.lab does not resolve (Name or service not known)", "",
         "The host name of rfc2217://rack7.lab:3001 does not resolve (Name or service not "
         "known). Check the name, or use the server's IP address.",
         "host name does not resolve"},
        {OpenFailure::Refused, "", "",
         "Nothing listens at rfc2217://rack7.lab:3001 (the connection was refused). Check that "
         "the serial server runs and that the port number is the one it serves the ZR415 on.",
         "nothing listening"},
        {OpenFailure::Unreachable, "", "",
         "There is no route to the host of rfc2217://rack7.lab:3001. Check the address and the "
         "network connection to the serial server.",
         "no route to host"},
        {OpenFailure::NoAnswer, "", "",
         "The serial server at rfc2217://rack7.lab:3001 did not answer in time. Check the "
         "address, that the server is switched on, and that no firewall holds the connection "
         "back.",
         "no answer"},
        {OpenFailure::ServerClosed, "", "Port already in use",
         "The serial server at rfc2217://rack7.lab:3001 closed the connection, saying \"Port "
         "already in use\". Check that no other client holds that port and that the server can "
         "open its serial device, then try again.",
         "closed by the server: Port already in use"},
        {OpenFailure::ServerClosed, "", "",
         "The serial server at rfc2217://rack7.lab:3001 closed the connection. Check that the "
         "server still runs and that no other client took the port, then try again.",
         "closed by the server"},
        {OpenFailure::LineRefused, "", "",
         "The serial server at rfc2217://rack7.lab:3001 refused the line settings (115200 baud, 8 "
         "data bits, no parity, 1 stop bit). Check that it lets clients set the line and that "
         "its serial device takes these settings.",
         "line settings refused"},
        {OpenFailure::NotRfc2217, "", "",
         "rfc2217://rack7.lab:3001 is not an RFC 2217 server (it refused the COM port option). "
         "Use socket:// for a raw TCP port, or enable RFC 2217 on the server (telnet(rfc2217) in "
         "ser2net).",
         "not an RFC 2217 server"},
    };
    // A fresh OpenError for each case, with only the fields that case gives.
    for (const auto& c : cases) {
        OpenError e;
        e.reason = c.reason;
        // Device and caller device are the same URL, so the sentence's subject depends only on the
        // reason.
        e.device = url;
        e.text = c.text;
        e.serverLine = c.serverLine;
        // All cases report StatusPortError; the reason alone picks the wording.
        EXPECT_EQ(LinkFailureText(StatusPortError, e, url), c.sentence);
        // The brief phrase for ServerClosed carries the server's line after a colon when there is
        // one.
        EXPECT_EQ(OpenFailureBrief(e), c.brief);
    }
}

}  // namespace
}  // namespace zr415::unit
