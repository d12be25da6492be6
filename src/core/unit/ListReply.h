#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zr415::unit {

// The names in a list reply's text (the bytes before its first zero): each name ends at a
// line feed, an empty name between two line feeds included; a last name without a line feed
// counts too, and nothing after the final line feed makes a name.
std::vector<std::string> SplitListReply(std::string_view text);

}  // namespace zr415::unit
