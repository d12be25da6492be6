/*
 * Words the network failure reasons for the user, with a long form naming the address and a brief
 * form for a port list. Some of the long wording reuses parts of the channel's own error text. For
 * BadAddress it takes the detail after the last ": ". For NoAddress it takes the bracketed
 * resolver words. Reasons without their own wording fall back to the channel's text, or a generic
 * "cannot connect", followed by what to check.
 */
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
    // The split is at the last ": ", so only the final detail is kept. Text with no ": " gives an
    // empty detail, and the version without a reason is used.
    const auto colon = text.rfind(": ");
    return colon == std::string::npos ? std::string() : text.substr(colon + 2);
}

}  // namespace

std::string NetworkFailureText(const OpenError& e, const std::string& device) {
    const std::string url = !e.device.empty() ? e.device : device;
    switch (e.reason) {
        case OpenFailure::BadAddress: {
            const std::string why = DetailOf(e.text);
            return why.empty() ? res::Text(res::sid::kNetBadAddress, {url})
                               : res::Text(res::sid::kNetBadAddressWhy, {url, why});
        }
        case OpenFailure::NoAddress: {
            // The resolver's own words, in brackets at the end of the channel's text.
            const std::size_t open = e.text.find('(');
            return open == std::string::npos
                       ? res::Text(res::sid::kNetNoAddress, {url})
                       : res::Text(res::sid::kNetNoAddressWhy, {url, e.text.substr(open)});
        }
        case OpenFailure::Refused:
            return res::Text(res::sid::kNetRefused, {url});
        case OpenFailure::Unreachable:
            return res::Text(res::sid::kNetUnreachable, {url});
        case OpenFailure::NoAnswer:
            return res::Text(res::sid::kNetNoAnswer, {url});
        case OpenFailure::ServerClosed:
            // When the server sent a line before it closed, that line is quoted.
            if (!e.serverLine.empty())
                return res::Text(res::sid::kNetClosedSaying, {url, e.serverLine});
            return res::Text(res::sid::kNetClosed, {url});
        case OpenFailure::LineRefused:
            return res::Text(res::sid::kNetLineRefused, {url});
        case OpenFailure::NotRfc2217:
            return res::Text(res::sid::kNetNotRfc2217, {url});
        default:
            break;
    }
    // Unlike Sentence, this fallback only capitalises the first letter and adds no period.
    std::string what = e.text.empty() ? res::Text(res::sid::kNetCannotConnectTo, {url}) : e.text;
    if (what[0] >= 'a' && what[0] <= 'z') what[0] = static_cast<char>(what[0] - 'a' + 'A');
    return res::Text(res::sid::kNetCheckAddress, {what});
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
                                        : res::Text(res::sid::kBriefClosedSaying, {e.serverLine});
        case OpenFailure::LineRefused:
            return res::Text(res::sid::kBriefLineRefused);
        case OpenFailure::NotRfc2217:
            return res::Text(res::sid::kBriefNotRfc2217);
        // Every reason not listed here, local ones included, gets the generic "cannot connect"
        // phrase.
        default:
            return res::Text(res::sid::kBriefCannotConnect);
    }
}

}  // namespace zr415::unit
