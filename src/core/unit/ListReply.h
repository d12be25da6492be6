#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zr415::unit {

// The names in a list reply's text (the bytes before its first zero): each name ends at a
// line feed, an empty name between two line feeds included; a last name without a line feed
// counts too, and nothing after the final line feed makes a name.
std::vector<std::string> SplitListReply(std::string_view text);

// The last byte of a list reply that stopped without its end mark, when a status came from
// it: the unit's byte, never the tool's own failure, whatever status value it maps to.
using ListReplyEnd = std::optional<std::uint8_t>;

// "the unit ended its list reply with byte 0xFD", for either front end.
std::string ListReplyEndText(std::uint8_t byte);

}  // namespace zr415::unit
