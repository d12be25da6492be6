#include "core/unit/NetworkFailureText.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/res/StringIds.h"
#include "core/res/StringTable.h"

namespace zr415::unit {

namespace {

// The detail after the last colon of the channel's own text ("... is not a network port
// name: the port number is missing"), or "".
std::string DetailOf(const std::string& text) {
    const auto colon = text.rfind(": ");
    return colon == std::string::npos ? std::string() : text.substr(colon + 2);
}

std::string Filled(std::uint32_t id, const std::vector<std::string>& inserts) {
    return res::FillInserts(res::Text(id), inserts);
}

}  // namespace

std::string NetworkFailureText(const OpenError& e, const std::string& device) {
    const std::string url = !e.device.empty() ? e.device : device;
    switch (e.reason) {
        case OpenFailure::BadAddress: {
            const std::string why = DetailOf(e.text);
            return why.empty() ? Filled(res::sid::kNetBadAddress, {url})
                               : Filled(res::sid::kNetBadAddressWhy, {url, why});
        }
        case OpenFailure::NoAddress: {
            // The resolver's own words, in brackets at the end of the channel's text.
            const std::size_t open = e.text.find('(');
            return open == std::string::npos
                       ? Filled(res::sid::kNetNoAddress, {url})
                       : Filled(res::sid::kNetNoAddressWhy, {url, e.text.substr(open)});
        }
        case OpenFailure::Refused:
            return Filled(res::sid::kNetRefused, {url});
        case OpenFailure::Unreachable:
            return Filled(res::sid::kNetUnreachable, {url});
        case OpenFailure::NoAnswer:
            return Filled(res::sid::kNetNoAnswer, {url});
        case OpenFailure::ServerClosed:
            if (!e.serverLine.empty())
                return Filled(res::sid::kNetClosedSaying, {url, e.serverLine});
            return Filled(res::sid::kNetClosed, {url});
        case OpenFailure::LineRefused:
            return Filled(res::sid::kNetLineRefused, {url});
        case OpenFailure::NotRfc2217:
            return Filled(res::sid::kNetNotRfc2217, {url});
        default:
            break;
    }
    std::string what = e.text.empty() ? Filled(res::sid::kNetCannotConnectTo, {url}) : e.text;
    if (what[0] >= 'a' && what[0] <= 'z') what[0] = static_cast<char>(what[0] - 'a' + 'A');
    return Filled(res::sid::kNetCheckAddress, {what});
}

std::string NetworkFailureBrief(const OpenError& e) {
    switch (e.reason) {
        case OpenFailure::BadAddress:
            return res::Text(res::sid::kBriefNotNetworkName);
        case OpenFailure::NoAddress:
            return res::Text(res::sid::kBriefNoAddress);
        case OpenFailure::Refused:
            return res::Text(res::sid::kBriefRefused);
        case OpenFailure::Unreachable:
            return res::Text(res::sid::kBriefUnreachable);
        case OpenFailure::NoAnswer:
            return res::Text(res::sid::kBriefNoAnswer);
        case OpenFailure::ServerClosed:
            return e.serverLine.empty() ? res::Text(res::sid::kBriefClosed)
                                        : Filled(res::sid::kBriefClosedSaying, {e.serverLine});
        case OpenFailure::LineRefused:
            return res::Text(res::sid::kBriefLineRefused);
        case OpenFailure::NotRfc2217:
            return res::Text(res::sid::kBriefNotRfc2217);
        default:
            return res::Text(res::sid::kBriefCannotConnect);
    }
}

}  // namespace zr415::unit
